# The default study design fitted in R, for the side-by-side timing and the check of the maxima in the
# README's Performance section. The data sets are the program's own: build/bench_study writes them,
#   taskset -c 2 build/bench_study 400 study-data.txt
# (100 control observations from Normal(0,1) and 100 experimental ones, each from Normal(2,1) with
# probability 0.5 and from Normal(0,1) otherwise, with the program's -ln L of both models and its ChiSq).
# Each data set is fitted here the way the program fits it by default, with optim's Nelder-Mead:
#   - the control normal and the pure experimental normal, each from its distribution text's values
#     (Normal(0,1), Normal(1,1)) and from the data's start (the sample's mean and SD), keeping the better;
#   - the control-experimental mixture (the control normal for the control sample, (1 - P) control normal
#     + P effect-present normal for the experimental sample) from the program's nine starts, keeping the
#     best: the starting values (control Normal(0,1), effect Normal(2,1), P 0.5); the data's starts (each
#     normal at its sample's mean and SD, P 0.5); the fitted control with the pure fit as the effect and
#     P = 1 - 1e-5; and for P = 0.5, 0.25, 0.75 the fitted control with the effect-present normal at the
#     experimental sample's quantiles 1 - P/2 and P/2 (linear interpolation, R's type 7, as the program)
#     and the fitted control SD;
#   - the program's floor: during the mixture fit an effect-present SD below 0.05 times the control SD is
#     refused (the trial scores as infeasible), as the program refuses it.
# "starts=classic" fits as CLASSICMIXTUREFIT does instead: the starting values, then once more from the
# pure fit with P = 0.99999 when that ended worse than the pure model, without the floor.
# It prints the time, the rates of p < .10, .05, .01, and how the maxima compare with the program's.
#
# Usage: Rscript bench/study.R study-data.txt [starts=default|classic]
args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) >= 1)
scheme <- if (length(args) >= 2) sub("^starts=", "", args[2]) else "default"
stopifnot(scheme %in% c("default", "classic"))
sd_floor <- if (scheme == "default") 0.05 else 0

raw <- read.table(args[1], header = FALSE, col.names = c("set", "kind", "v1", "v2", "v3"), fill = TRUE,
                  colClasses = c("integer", "character", "numeric", "numeric", "numeric"))
fits_of_program <- raw[raw$kind == "fit", ]
observations <- raw[raw$kind != "fit", ]
sets <- split(observations, observations$set)

# Minus the log-likelihood of a normal; the SD is searched as its logarithm.
normal_nll <- function(theta, x) -sum(dnorm(x, theta[1], exp(theta[2]), log = TRUE))

fit_normal <- function(x, mu, sd) {
  fit <- optim(c(mu, log(sd)), normal_nll, x = x, control = list(reltol = 1e-10, maxit = 5000))
  list(mu = fit$par[1], sd = exp(fit$par[2]), value = fit$value)
}

# Minus the joint log-likelihood: theta = (control mu, log SD, effect mu, log SD, logit P).
mixture_nll <- function(theta, xc, xe) {
  sc <- exp(theta[2])
  se <- exp(theta[4])
  if (se < sd_floor * sc) return(9999999999)
  p <- plogis(theta[5])
  lc <- dnorm(xe, theta[1], sc, log = TRUE) + log1p(-p)
  le <- dnorm(xe, theta[3], se, log = TRUE) + log(p)
  m <- pmax(lc, le)
  -(sum(dnorm(xc, theta[1], sc, log = TRUE)) + sum(m + log1p(exp(-abs(lc - le)))))
}

fit_mixture <- function(start, xc, xe) {
  theta <- c(start[1], log(start[2]), start[3], log(start[4]), qlogis(start[5]))
  optim(theta, mixture_nll, xc = xc, xe = xe, control = list(reltol = 1e-10, maxit = 5000))
}

# The fit with the lower -ln L (ties keep the first).
better <- function(a, b) if (b$value < a$value) b else a

n_sets <- length(sets)
min_mix <- min_uni <- chisq <- pvalue <- numeric(n_sets)
started <- proc.time()[["elapsed"]]
for (s in seq_len(n_sets)) {
  d <- sets[[s]]
  xc <- d$v1[d$kind == "c"]
  xe <- d$v1[d$kind == "e"]
  control <- fit_normal(xc, 0, 1)
  pure <- fit_normal(xe, 1, 1)
  if (scheme == "default") {
    control <- better(control, fit_normal(xc, mean(xc), sd(xc)))
    pure <- better(pure, fit_normal(xe, mean(xe), sd(xe)))
  }
  min_uni[s] <- control$value + pure$value
  fits <- list(fit_mixture(c(0, 1, 2, 1, 0.5), xc, xe))
  if (scheme == "default") {
    starts <- list(c(mean(xc), sd(xc), mean(xe), sd(xe), 0.5),
                   c(control$mu, control$sd, pure$mu, pure$sd, 1 - 1e-5))
    for (p in c(0.5, 0.25, 0.75)) {
      for (q in c(1 - p / 2, p / 2)) {
        starts[[length(starts) + 1]] <- c(control$mu, control$sd, unname(quantile(xe, q)), control$sd, p)
      }
    }
    fits <- c(fits, lapply(starts, fit_mixture, xc = xc, xe = xe))
  } else if (fits[[1]]$value > min_uni[s]) {
    fits[[2]] <- fit_mixture(c(control$mu, control$sd, pure$mu, pure$sd, 0.99999), xc, xe)
  }
  min_mix[s] <- min(vapply(fits, function(f) f$value, 0))
  chisq[s] <- max(0, -2 * (min_mix[s] - min_uni[s]))
  pvalue[s] <- pchisq(chisq[s], df = 1, lower.tail = FALSE)
}
elapsed <- proc.time()[["elapsed"]] - started

cat(sprintf("R study (%s starts): %d data sets in %.2f s (%.1f per second)\n", scheme, n_sets, elapsed,
            n_sets / elapsed))
cat(sprintf("  Pr(ChiSqObs sig .10, .05, .01): %.5f %.5f %.5f\n", mean(pvalue < 0.10), mean(pvalue < 0.05),
            mean(pvalue < 0.01)))
program_mix <- fits_of_program$v2[match(as.integer(names(sets)), fits_of_program$set)]
program_p <- pchisq(fits_of_program$v3[match(as.integer(names(sets)), fits_of_program$set)], df = 1,
                    lower.tail = FALSE)
gap <- min_mix - program_mix  # positive: the program's maximum is higher
cat(sprintf("  program's Pr(ChiSqObs sig .05): %.5f\n", mean(program_p < 0.05)))
cat(sprintf("  mixture -ln L, R minus program: max %.3g, min %.3g; R lower by more than 1e-6 in %d data sets, the program lower by more than 1e-6 in %d\n",
            max(gap), min(gap), sum(gap < -1e-6), sum(gap > 1e-6)))
