# The default study design written in R, for the side-by-side timing in the README's Performance section:
# 400 data sets of 100 control observations from Normal(0,1) and 100 experimental observations, each from
# Normal(2,1) with probability 0.5 and from Normal(0,1) otherwise; each data set is fitted by the pure model
# (a normal for each sample) and by the control-experimental mixture (the control normal for the control
# sample, (1 - P) control normal + P effect-present normal for the experimental sample) with optim's
# Nelder-Mead, and tested by the likelihood-ratio chi-square with 1 degree of freedom.
#
# The mixture is fitted from seven starts and the best fit is kept: the best pure fit's point with
# P = 1 - 1e-5, and for each P in 0.5, 0.25, 0.75 the effect-present normal at the experimental sample's
# quantile 1 - P/2 and again at P/2, its SD the fitted control SD (the control normal at its fitted values).
# "starts=program" fits it as the program does today instead: from Normal(0,1), Normal(2,1) and P = 0.5, and
# once more from the pure fit with P = 0.99999 when that ended worse than the pure model.
#
# Usage: Rscript bench/study.R [data sets] [starts=seven|program]
args <- commandArgs(trailingOnly = TRUE)
n_sets <- if (length(args) >= 1) as.integer(args[1]) else 400L
scheme <- if (length(args) >= 2) sub("^starts=", "", args[2]) else "seven"
stopifnot(scheme %in% c("seven", "program"))

set.seed(4357)
n1 <- 100L
n2 <- 100L
true_p <- 0.5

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

chisq <- numeric(n_sets)
pvalue <- numeric(n_sets)
mix_p <- numeric(n_sets)
started <- proc.time()[["elapsed"]]
for (s in seq_len(n_sets)) {
  xc <- rnorm(n1, 0, 1)
  shifted <- runif(n2) < true_p
  xe <- ifelse(shifted, rnorm(n2, 2, 1), rnorm(n2, 0, 1))
  control <- fit_normal(xc, 0, 1)
  pure <- fit_normal(xe, 1, 1)
  min_uni <- control$value + pure$value
  if (scheme == "seven") {
    starts <- list(c(control$mu, control$sd, pure$mu, pure$sd, 1 - 1e-5))
    for (p in c(0.5, 0.25, 0.75)) {
      for (q in c(1 - p / 2, p / 2)) {
        starts[[length(starts) + 1]] <- c(control$mu, control$sd, unname(quantile(xe, q)), control$sd, p)
      }
    }
    fits <- lapply(starts, fit_mixture, xc = xc, xe = xe)
  } else {
    fits <- list(fit_mixture(c(0, 1, 2, 1, 0.5), xc, xe))
    if (fits[[1]]$value > min_uni) {
      fits[[2]] <- fit_mixture(c(control$mu, control$sd, pure$mu, pure$sd, 0.99999), xc, xe)
    }
  }
  best <- fits[[which.min(vapply(fits, function(f) f$value, 0))]]
  chisq[s] <- max(0, -2 * (best$value - min_uni))
  pvalue[s] <- pchisq(chisq[s], df = 1, lower.tail = FALSE)
  mix_p[s] <- plogis(best$par[5])
}
elapsed <- proc.time()[["elapsed"]] - started

cat(sprintf("R study (%s starts): %d data sets in %.2f s (%.1f per second)\n", scheme, n_sets, elapsed,
            n_sets / elapsed))
cat(sprintf("  Pr(ChiSqObs sig .10, .05, .01): %.5f %.5f %.5f\n", mean(pvalue < 0.10), mean(pvalue < 0.05),
            mean(pvalue < 0.01)))
cat(sprintf("  ChiSqObs Mn, SD: %.3f %.3f   Mixture P Mn, SD: %.3f %.3f\n", mean(chisq), sd(chisq),
            mean(mix_p), sd(mix_p)))
