// Densities, distribution functions, quantiles and moments of the location, scale and shape families against
// independent high-precision values (mpmath), and the shape constants the families carry to a few digits.
//
// The references come from the textbook density of each family's parameterisation, written in mpmath
// (python3, mp.dps = 40); distribution functions and moments are integrals of that density, quantiles
// closed forms of it (or roots of its integral). The family definitions, shared by the three tables:
//
// from mpmath import *
// mp.dps = 40
// def cauchy(l, s):   return (lambda x: 1/(pi*s*(1+((x-l)/s)**2)), -inf)
// def laplace(l, s):  return (lambda x: exp(-abs(x-l)/s)/(2*s), -inf)
// def logistic(m, b): return (lambda x: exp(-(x-m)/b)/(b*(1+exp(-(x-m)/b))**2), -inf)
// def hypertan(s):    return (lambda x: s/cosh(s*x)**2, 0)
// def cosine():       return (lambda x: cos(x), 0)
// def tri(a, b):
//     a, b = mpf(a), mpf(b)
//     c = (a+b)/2; h = 2/(b-a)
//     return (lambda x: h*(x-a)/(c-a) if x <= c else h*(b-x)/(b-c), a)
// def trig(a, p, b):
//     a, p, b = mpf(a), mpf(p), mpf(b)
//     h = 2/(b-a)
//     return (lambda x: h*(x-a)/(p-a) if x < p else h*(b-x)/(b-p), a)
// def unigap(t):
//     t = mpf(t)
//     return (lambda x: 1/(2*t) if (-t <= x <= 0 or t <= x <= 2*t) else 0, -t)
// def lognormal(m, s): return (lambda x: npdf(log(x), m, s)/x, 0)
// def expono(m, s):   return (lambda x: npdf(log(x/(1-x)), m, s)/(x*(1-x)), 0)
// def rayleigh(s):    return (lambda x: x/s**2*exp(-x**2/(2*s**2)), 0)
// def nakarushton(s): return (lambda x: 2*s**2*x/((s*x)**2+1)**2, 0)
// def pareto1(k, a):  return (lambda x: a*k**a/x**(a+1), k)
// def quick(s, k):    return (lambda x: (x/s)**k*log(2)*k/x*2**(-(x/s)**k), 0)
// def extremeval(a, b): return (lambda x: exp((a-x)/b - exp((a-x)/b))/b, a - 6*b)  # F(a-6b) < 1e-175
// def quantal(t):     return (lambda x: x**(t-1)*exp(-x)/factorial(t-1), 0)
// def generr(m, s, k):
//     c = 1/quad(lambda y: exp(-abs(y)**k/(2*s)), [-inf, 0, inf])
//     return (lambda x: c*exp(-abs(x-m)**k/(2*s)), -inf)
// def weibull(s, k, o): return (lambda x: k/s*((x-o)/s)**(k-1)*exp(-((x-o)/s)**k), o)
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "LocScaleTestSupport.h"
#include "VMiscFns.h"
#include "dLogNormal.h"

namespace quorvel {
namespace {

using locscale_testing::Make;
using locscale_testing::Near;

struct DensityRow {
  const char* Text;
  Extended X, PDF, CDF;
};

// How closely each family meets the exact values: closed forms to rounding; the normal integral AS 66 (about
// 1e-11 absolute) under LogNormal and ExpoNo; the base class's forward difference (step 1e-8) for the
// densities of the families that have only a distribution function (ExpoNo, Quantal); for GenErr the Lanczos
// ln Gamma (2e-10) in the density's factor and the incomplete gamma, which converges to 1e-7, under the
// distribution function.
struct Accuracy {
  Extended PDFRel, CDFAbs;
};
Accuracy AccuracyOf(const std::string& Text) {
  if (Text.rfind("LogNormal", 0) == 0) return {1e-17L, 1e-11L};
  if (Text.rfind("ExpoNo", 0) == 0) return {1e-6L, 1e-11L};
  if (Text.rfind("Quantal", 0) == 0) return {1e-7L, 1e-18L};
  if (Text.rfind("GenErr", 0) == 0) return {2e-10L, 1e-7L};
  return {1e-16L, 1e-17L};
}

TEST(LocScaleReference, DensityAndDistributionFunction) {
  // D = lambda v: mpf(float(v))  # a parameter as the program reads it: through double
  // def cdf(fam, x, breaks=()):
  //     f, lo = fam
  //     pts = [lo] + [b for b in breaks if (lo == -inf or b > lo) and b < x] + [x]
  //     if lo != -inf: pts = sorted(set(pts + [lo + (x - lo)*i/8 for i in range(1, 8)]))  # finer pieces
  //     return quad(f, pts)
  //
  // rows = [
  //   ("Cauchy(0,1)", cauchy(0, 1), [-3, -0.5, 0, 2], [0]),
  //   ("Cauchy(-3,0.5)", cauchy(-3, D('0.5')), [-5, -3.2, -1], [-3]),
  //   ("LaPlace(0,1)", laplace(0, 1), [-2, -0.3, 0.4, 3], [0]),
  //   ("LaPlace(5,0.3)", laplace(5, D('0.3')), [4.5, 5, 5.8], [5]),
  //   ("Logistic(0,1)", logistic(0, 1), [-4, -0.5, 1, 6], [0]),
  //   ("Logistic(-2,4)", logistic(-2, 4), [-10, 0, 7], [-2]),
  //   ("HyperTan(1)", hypertan(1), [0.01, 0.3, 1, 3], []),
  //   ("HyperTan(0.2)", hypertan(D('0.2')), [0.5, 5, 20], []),
  //   ("Cosine", cosine(), [0.1, 0.7, 1.5], []),
  //   ("Triangular(0,1)", tri(0, 1), [0.1, 0.5, 0.8], [0.5]),
  //   ("Triangular(-2,6)", tri(-2, 6), [-1, 2, 5.5], [2]),
  //   ("TriangularG(0,1,4)", trig(0, 1, 4), [0.5, 1, 2.5, 3.9], [1]),
  //   ("TriangularG(-1,-1,2)", trig(-1, -1, 2), [-0.5, 1], []),
  //   ("UniGap(1)", unigap(1), [-0.5, 0.5, 1.5], [0, 1]),
  //   ("LogNormal(0,0.5)", lognormal(0, D('0.5')), [0.2, 1, 2.5], []),
  //   ("LogNormal(2,0.25)", lognormal(2, D('0.25')), [5, 7.4, 12], []),
  //   ("ExpoNo(0,1)", expono(0, 1), [0.1, 0.5, 0.9], []),
  //   ("ExpoNo(1,0.5)", expono(1, D('0.5')), [0.6, 0.73, 0.9], []),
  //   ("Rayleigh(1)", rayleigh(1), [0.1, 1, 3], []),
  //   ("Rayleigh(3)", rayleigh(3), [2, 5, 10], []),
  //   ("NakaRushton(1)", nakarushton(1), [0.2, 1, 10], []),
  //   ("NakaRushton(0.05)", nakarushton(D('0.05')), [5, 40, 500], []),
  //   ("Pareto1(1,6)", pareto1(1, 6), [1.01, 1.3, 2.5], []),
  //   ("Pareto1(2.5,1.5)", pareto1(D('2.5'), D('1.5')), [3, 10, 100], []),
  //   ("Quick(1,2)", quick(1, 2), [0.2, 1, 2], []),
  //   ("Quick(10,3.5)", quick(10, D('3.5')), [4, 10, 15], []),
  //   ("ExtremeVal(0,1)", extremeval(0, 1), [-1.5, 0, 3], []),
  //   ("ExtremeVal(10,2.5)", extremeval(10, D('2.5')), [7, 10, 20], []),
  //   ("Quantal(1)", quantal(1), [0.5, 2, 6], []),
  //   ("Quantal(4)", quantal(4), [1, 4, 9], []),
  //   ("GenErr(0,1,2)", generr(0, 1, 2), [-2, -0.3, 0.5, 1.5], [0]),
  //   ("GenErr(500,100,1)", generr(500, 100, 1), [-300, 450, 800, 1500], [500]),
  //   ("GenErr(-1,0.5,4)", generr(-1, D('0.5'), 4), [-2, -1.2, 0], [-1]),
  //   ("Weibull(1,1,0)", weibull(1, 1, 0), [0.1, 1, 4], []),
  //   ("Weibull(2,1.5,3)", weibull(2, D('1.5'), 3), [3.2, 5, 9], []),
  //   ("Weibull(10,4,-5)", weibull(10, 4, -5), [0, 5, 10], []),
  // ]
  // for text, fam, xs, br in rows:
  //     for x in xs:
  //         x = mpf(str(x))
  //         print('      {"%s", %sL, %sL, %sL},' % (text, mp.nstr(x, 10), mp.nstr(fam[0](x), 22),
  //         mp.nstr(cdf(fam, x, br), 22)))
  const DensityRow table[] = {
      {"Cauchy(0,1)", -3.0L, 0.03183098861837906715378L, 0.1024163823495667258246L},
      {"Cauchy(0,1)", -0.5L, 0.2546479089470325372302L, 0.3524163823495667258246L},
      {"Cauchy(0,1)", 0.0L, 0.3183098861837906715378L, 0.5L},
      {"Cauchy(0,1)", 2.0L, 0.06366197723675813430755L, 0.8524163823495667258246L},
      {"Cauchy(-3,0.5)", -5.0L, 0.03744822190397537312209L, 0.07797913037736932546051L},
      {"Cauchy(-3,0.5)", -3.2L, 0.5488101485927425371341L, 0.3788810584091566012764L},
      {"Cauchy(-3,0.5)", -1.0L, 0.03744822190397537312209L, 0.9220208696226306745395L},
      {"LaPlace(0,1)", -2.0L, 0.067667641618306345947L, 0.067667641618306345947L},
      {"LaPlace(0,1)", -0.3L, 0.3704091103408589330334L, 0.3704091103408589330334L},
      {"LaPlace(0,1)", 0.4L, 0.3351600230178196503722L, 0.6648399769821803496278L},
      {"LaPlace(0,1)", 3.0L, 0.02489353418393197148967L, 0.9751064658160680285103L},
      {"LaPlace(5,0.3)", 4.5L, 0.3147926713959363896678L, 0.09443780141878091340544L},
      {"LaPlace(5,0.3)", 5.0L, 1.666666666666666728346L, 0.5L},
      {"LaPlace(5,0.3)", 5.8L, 0.1158057520380025508223L, 0.965258274388599236039L},
      {"Logistic(0,1)", -4.0L, 0.01766270621329111642156L, 0.01798620996209155802679L},
      {"Logistic(0,1)", -0.5L, 0.2350037122015944890693L, 0.3775406687981454353611L},
      {"Logistic(0,1)", 1.0L, 0.1966119332414818525374L, 0.7310585786300048792512L},
      {"Logistic(0,1)", 6.0L, 0.002466509291360047818289L, 0.9975273768433652256659L},
      {"Logistic(-2,4)", -10.0L, 0.02624839635087662933716L, 0.1192029220221175559403L},
      {"Logistic(-2,4)", 0.0L, 0.05875092805039862226733L, 0.6224593312018545646389L},
      {"Logistic(-2,4)", 7.0L, 0.02156448611064074512665L, 0.9046505351008905060304L},
      {"HyperTan(1)", 0.01L, 0.9999000066662889085705L, 0.009999666679999460339329L},
      {"HyperTan(1)", 0.3L, 0.9151369618266292031374L, 0.2913126124515909058182L},
      {"HyperTan(1)", 1.0L, 0.4199743416140260693945L, 0.7615941559557648881195L},
      {"HyperTan(1)", 3.0L, 0.009866037165440191273156L, 0.9950547536867304513319L},
      {"HyperTan(0.2)", 0.5L, 0.1980132581694879664424L, 0.09966799462495582261428L},
      {"HyperTan(0.2)", 5.0L, 0.08399486832280521143945L, 0.7615941559557649114327L},
      {"HyperTan(0.2)", 20.0L, 0.0002681901366051792718611L, 0.99932929973906704409L},
      {"Cosine", 0.1L, 0.9950041652780257660956L, 0.09983341664682815230681L},
      {"Cosine", 0.7L, 0.7648421872844884262559L, 0.6442176872376910536726L},
      {"Cosine", 1.5L, 0.07073720166770291008819L, 0.9974949866040544309417L},
      {"Triangular(0,1)", 0.1L, 0.4L, 0.02L},
      {"Triangular(0,1)", 0.5L, 2.0L, 0.5L},
      {"Triangular(0,1)", 0.8L, 0.8L, 0.92L},
      {"Triangular(-2,6)", -1.0L, 0.0625L, 0.03125L},
      {"Triangular(-2,6)", 2.0L, 0.25L, 0.5L},
      {"Triangular(-2,6)", 5.5L, 0.03125L, 0.9921875L},
      {"TriangularG(0,1,4)", 0.5L, 0.25L, 0.0625L},
      {"TriangularG(0,1,4)", 1.0L, 0.5L, 0.25L},
      {"TriangularG(0,1,4)", 2.5L, 0.25L, 0.8125L},
      {"TriangularG(0,1,4)", 3.9L, 0.01666666666666666666667L, 0.9991666666666666666667L},
      {"TriangularG(-1,-1,2)", -0.5L, 0.5555555555555555555556L, 0.3055555555555555555556L},
      {"TriangularG(-1,-1,2)", 1.0L, 0.2222222222222222222222L, 0.8888888888888888888889L},
      {"UniGap(1)", -0.5L, 0.5L, 0.25L},
      {"UniGap(1)", 0.5L, 0L, 0.5L},
      {"UniGap(1)", 1.5L, 0.5L, 0.75L},
      {"LogNormal(0,0.5)", 0.2L, 0.02243946077679161000955L, 0.0006434710129138758212961L},
      {"LogNormal(0,0.5)", 1.0L, 0.7978845608028653558799L, 0.5L},
      {"LogNormal(0,0.5)", 2.5L, 0.05953091657028575146347L, 0.9665675815910831209947L},
      {"LogNormal(2,0.25)", 5.0L, 0.0941946363039401417899L, 0.05911474717798988482312L},
      {"LogNormal(2,0.25)", 7.4L, 0.2156406971434213550247L, 0.5023617248402817684999L},
      {"LogNormal(2,0.25)", 12.0L, 0.02026973293592432909033L, 0.973787457074267271435L},
      {"ExpoNo(0,1)", 0.1L, 0.3965747043572760004305L, 0.01400220557394504726428L},
      {"ExpoNo(0,1)", 0.5L, 1.59576912160573071176L, 0.5L},
      {"ExpoNo(0,1)", 0.9L, 0.3965747043572760004305L, 0.9859977944260549527357L},
      {"ExpoNo(1,0.5)", 0.6L, 1.639483949929646625322L, 0.1172061037684746945844L},
      {"ExpoNo(1,0.5)", 0.73L, 4.047886442228745266476L, 0.4957095184417688800719L},
      {"ExpoNo(1,0.5)", 0.9L, 0.5043226076457728644932L, 0.9916773244358741510477L},
      {"Rayleigh(1)", 0.1L, 0.09950124791926823133526L, 0.004987520807317686647436L},
      {"Rayleigh(1)", 1.0L, 0.6065306597126334236038L, 0.3934693402873665763962L},
      {"Rayleigh(1)", 3.0L, 0.03332698961472691948843L, 0.9888910034617576935039L},
      {"Rayleigh(3)", 2.0L, 0.1779416450926240090618L, 0.1992625970831919592217L},
      {"Rayleigh(3)", 5.0L, 0.1385290048762756660101L, 0.7506477912227038011817L},
      {"Rayleigh(3)", 10.0L, 0.004295466821636451939326L, 0.9961340798605271932546L},
      {"NakaRushton(1)", 0.2L, 0.369822485207100591716L, 0.03846153846153846153846L},
      {"NakaRushton(1)", 1.0L, 0.5L, 0.5L},
      {"NakaRushton(1)", 10.0L, 0.001960592098813841780218L, 0.9900990099009900990099L},
      {"NakaRushton(0.05)", 5.0L, 0.02214532871972318556038L, 0.05882352941176471202892L},
      {"NakaRushton(0.05)", 40.0L, 0.007999999999999999467093L, 0.8000000000000000177636L},
      {"NakaRushton(0.05)", 500.0L, 0.000006379569047351712591052L, 0.9984025559105431311675L},
      {"Pareto1(1,6)", 1.01L, 5.596308328242812243164L, 0.0579547647457932724007L},
      {"Pareto1(1,6)", 1.3L, 0.9561978970754002042789L, 0.7928237889669966224062L},
      {"Pareto1(1,6)", 2.5L, 0.0098304L, 0.995904L},
      {"Pareto1(2.5,1.5)", 3.0L, 0.3803628871563653565673L, 0.2392742256872692868653L},
      {"Pareto1(2.5,1.5)", 10.0L, 0.01875L, 0.875L},
      {"Pareto1(2.5,1.5)", 100.0L, 0.00005929270612815711247498L, 0.996047152924789525835L},
      {"Quick(1,2)", 0.2L, 0.2696772137826030320015L, 0.0273450525877144814773L},
      {"Quick(1,2)", 1.0L, 0.6931471805599453094172L, 0.5L},
      {"Quick(1,2)", 2.0L, 0.1732867951399863273543L, 0.9375L},
      {"Quick(10,3.5)", 4.0L, 0.02387034226623729188023L, 0.02766669333235408938714L},
      {"Quick(10,3.5)", 10.0L, 0.121300756597990429148L, 0.5L},
      {"Quick(10,3.5)", 15.0L, 0.03808991200112965852634L, 0.9430244775438046125598L},
      {"ExtremeVal(0,1)", -1.5L, 0.05070711360998071687837L, 0.01131428638045962315282L},
      {"ExtremeVal(0,1)", 0.0L, 0.3678794411714423215955L, 0.3678794411714423215955L},
      {"ExtremeVal(0,1)", 3.0L, 0.04736900967790791540471L, 0.9514319929004534072915L},
      {"ExtremeVal(10,2.5)", 7.0L, 0.04800703796216748906182L, 0.03614860491313551350158L},
      {"ExtremeVal(10,2.5)", 10.0L, 0.1471517764685769286382L, 0.3678794411714423215955L},
      {"ExtremeVal(10,2.5)", 20.0L, 0.007193291878685457426346L, 0.9818510730616664829201L},
      {"Quantal(1)", 0.5L, 0.6065306597126334236038L, 0.3934693402873665763962L},
      {"Quantal(1)", 2.0L, 0.135335283236612691894L, 0.864664716763387308106L},
      {"Quantal(1)", 6.0L, 0.002478752176666358423045L, 0.997521247823333641577L},
      {"Quantal(4)", 1.0L, 0.06131324019524038693259L, 0.0189881568761538090786L},
      {"Quantal(4)", 4.0L, 0.1953668148131645897997L, 0.566529879633291066382L},
      {"Quantal(4)", 9.0L, 0.01499429119653156526396L, 0.9787735136970911174864L},
      {"GenErr(0,1,2)", -2.0L, 0.05399096651318805195056L, 0.02275013194817920720028L},
      {"GenErr(0,1,2)", -0.3L, 0.381387815460524085608L, 0.3820885778110473626935L},
      {"GenErr(0,1,2)", 0.5L, 0.3520653267642994777747L, 0.6914624612740131036377L},
      {"GenErr(0,1,2)", 1.5L, 0.1295175956658917276141L, 0.9331927987311419339955L},
      {"GenErr(500,100,1)", -300.0L, 0.0000457890972218354507343L, 0.009157819444367090146859L},
      {"GenErr(500,100,1)", 450.0L, 0.001947001957678512170613L, 0.3894003915357024341226L},
      {"GenErr(500,100,1)", 800.0L, 0.0005578254003710745723332L, 0.8884349199257850855334L},
      {"GenErr(500,100,1)", 1500.0L, 0.00001684486749771366774159L, 0.9966310265004572664517L},
      {"GenErr(-1,0.5,4)", -2.0L, 0.2029338238166167160955L, 0.03396056600505440326672L},
      {"GenErr(-1,0.5,4)", -1.2L, 0.5507494212510290698702L, 0.3897090235877037161603L},
      {"GenErr(-1,0.5,4)", 0.0L, 0.2029338238166167160955L, 0.9660394339949455967333L},
      {"Weibull(1,1,0)", 0.1L, 0.9048374180359595731642L, 0.09516258196404042683575L},
      {"Weibull(1,1,0)", 1.0L, 0.3678794411714423215955L, 0.6321205588285576784045L},
      {"Weibull(1,1,0)", 4.0L, 0.01831563888873418029372L, 0.9816843611112658197063L},
      {"Weibull(2,1.5,3)", 3.2L, 0.2297881697448303738404L, 0.0311280056599245730564L},
      {"Weibull(2,1.5,3)", 5.0L, 0.2759095808785817411966L, 0.6321205588285576784045L},
      {"Weibull(2,1.5,3)", 9.0L, 0.007193853120769421794853L, 0.9944621692856175265893L},
      {"Weibull(10,4,-5)", 0.0L, 0.04697065314067378930599L, 0.06058693718652421388029L},
      {"Weibull(10,4,-5)", 5.0L, 0.1471517764685769286382L, 0.6321205588285576784045L},
      {"Weibull(10,4,-5)", 10.0L, 0.008545115827105757878768L, 0.9936702845725142534231L},
  };
  for (const DensityRow& row : table) {
    RandomVariable rv = Make(row.Text);
    ASSERT_TRUE(rv);
    const Accuracy a = AccuracyOf(row.Text);
    EXPECT_TRUE(Near(rv->PDF(row.X), row.PDF, a.PDFRel, 1e-18L))
        << row.Text << " PDF at " << static_cast<double>(row.X);
    EXPECT_TRUE(Near(rv->CDF(row.X), row.CDF, 0, a.CDFAbs))
        << row.Text << " CDF at " << static_cast<double>(row.X);
  }
}

struct QuantileRow {
  const char* Text;
  Extended P, X;
};

TEST(LocScaleReference, Quantiles) {
  // Cosine, TriangularG, Pareto1, ExpoNo and Quantal invert their distribution function numerically, to
  // InversePrecisX.
  // D = lambda v: mpf(float(v))
  // def az(p): return sqrt(2)*erfinv(2*p - 1)  # the normal quantile
  // qs = [
  //   ("Cauchy(-3,0.5)", lambda p: -3 + D('0.5')*tan(pi*(p - D('0.5')))),
  //   ("LaPlace(5,0.3)", lambda p: 5 + D('0.3')*log(2*p) if p < 0.5 else 5 - D('0.3')*log(2 - 2*p)),
  //   ("Logistic(-2,4)", lambda p: -2 + 4*log(p/(1-p))),
  //   ("HyperTan(0.2)", lambda p: atanh(p)/D('0.2')),
  //   ("NakaRushton(0.05)", lambda p: sqrt(p/(1-p))/D('0.05')),
  //   ("Quick(10,3.5)", lambda p: 10*(-log(1-p)/log(2))**(1/D('3.5'))),
  //   ("Rayleigh(3)", lambda p: 3*sqrt(-2*log(1-p))),
  //   ("Triangular(-2,6)", lambda p: -2 + 8*sqrt(p/2) if p <= 0.5 else 6 - 8*sqrt((1-p)/2)),
  //   ("ExtremeVal(10,2.5)", lambda p: 10 - D('2.5')*log(-log(p))),
  //   ("LogNormal(2,0.25)", lambda p: exp(2 + D('0.25')*az(p))),
  //   ("Cosine", lambda p: asin(p)),
  //   ("TriangularG(0,1,4)", lambda p: sqrt(4*p) if p <= 0.25 else 4 - sqrt(12*(1-p))),
  //   ("Pareto1(2.5,1.5)", lambda p: D('2.5')*(1-p)**(-1/D('1.5'))),
  //   ("ExpoNo(1,0.5)", lambda p: 1/(1+exp(-(1 + D('0.5')*mp.sqrt(2)*mp.erfinv(2*p-1))))),
  //   ("Quantal(4)", lambda p: findroot(lambda x: gammainc(4, 0, x, regularized=True) - p, 4)),
  //   ("Weibull(2,1.5,3)", lambda p: 3 + 2*(-log(1-p))**(1/D('1.5'))),
  //   ("GenErr(-1,0.5,4)", lambda p: quantile(generr(-1, D('0.5'), 4), p, -1 + (p - D('0.5')))),
  // ]
  // for text, q in qs:
  //     for p in ['0.01', '0.3', '0.5', '0.9', '0.999']:
  //         print('      {"%s", %sL, %sL},' % (text, p, mp.nstr(q(mpf(p)), 22)))
  const QuantileRow table[] = {
      {"Cauchy(-3,0.5)", 0.01L, -18.91025797688697901967L},
      {"Cauchy(-3,0.5)", 0.3L, -3.363271264002680442948L},
      {"Cauchy(-3,0.5)", 0.5L, -3.0L},
      {"Cauchy(-3,0.5)", 0.9L, -1.461158231412373298715L},
      {"Cauchy(-3,0.5)", 0.999L, 156.1544194927752229608L},
      {"LaPlace(5,0.3)", 0.01L, 3.826393098371556225847L},
      {"LaPlace(5,0.3)", 0.3L, 4.84675231287020280071L},
      {"LaPlace(5,0.3)", 0.5L, 5.0L},
      {"LaPlace(5,0.3)", 0.9L, 5.482831373730230094512L},
      {"LaPlace(5,0.3)", 0.999L, 6.864382429526657453795L},
      {"Logistic(-2,4)", 0.01L, -20.38047940053835970741L},
      {"Logistic(-2,4)", 0.3L, -5.38919144154881445484L},
      {"Logistic(-2,4)", 0.5L, -2.0L},
      {"Logistic(-2,4)", 0.9L, 6.788898309344877531162L},
      {"Logistic(-2,4)", 0.999L, 25.62701911459421407422L},
      {"HyperTan(0.2)", 0.01L, 0.05000166676667380730376L},
      {"HyperTan(0.2)", 0.3L, 1.547598021015558491461L},
      {"HyperTan(0.2)", 0.5L, 2.746530721670274076025L},
      {"HyperTan(0.2)", 0.9L, 7.3610974479161007414L},
      {"HyperTan(0.2)", 0.999L, 19.00100583625099910411L},
      {"NakaRushton(0.05)", 0.01L, 2.010075630518424039397L},
      {"NakaRushton(0.05)", 0.3L, 13.09307341415954214915L},
      {"NakaRushton(0.05)", 0.5L, 19.99999999999999888978L},
      {"NakaRushton(0.05)", 0.9L, 59.99999999999999666933L},
      {"NakaRushton(0.05)", 0.999L, 632.1392251711642958133L},
      {"Quick(10,3.5)", 0.01L, 2.983134877195355081747L},
      {"Quick(10,3.5)", 0.3L, 8.270967720519137676373L},
      {"Quick(10,3.5)", 0.5L, 10.0L},
      {"Quick(10,3.5)", 0.9L, 14.09187027219099028651L},
      {"Quick(10,3.5)", 0.999L, 19.28807983540622320548L},
      {"Rayleigh(3)", 0.01L, 0.4253305130872060315789L},
      {"Rayleigh(3)", 0.3L, 2.533801292701774359174L},
      {"Rayleigh(3)", 0.5L, 3.532230067546424073035L},
      {"Rayleigh(3)", 0.9L, 6.437898078868041718909L},
      {"Rayleigh(3)", 0.999L, 11.15076656654951534086L},
      {"Triangular(-2,6)", 0.01L, -1.434314575050761980479L},
      {"Triangular(-2,6)", 0.3L, 1.098386676965933508143L},
      {"Triangular(-2,6)", 0.5L, 2.0L},
      {"Triangular(-2,6)", 0.9L, 4.211145618000168242873L},
      {"Triangular(-2,6)", 0.999L, 5.821114561800016824287L},
      {"ExtremeVal(10,2.5)", 0.01L, 6.182050935480247226949L},
      {"ExtremeVal(10,2.5)", 0.3L, 9.535933102844085890551L},
      {"ExtremeVal(10,2.5)", 0.5L, 10.91628230145416081753L},
      {"ExtremeVal(10,2.5)", 0.9L, 15.62591831828111321581L},
      {"ExtremeVal(10,2.5)", 0.999L, 27.26813767630929124979L},
      {"LogNormal(2,0.25)", 0.01L, 4.130560167239930623659L},
      {"LogNormal(2,0.25)", 0.3L, 6.481162366491824636959L},
      {"LogNormal(2,0.25)", 0.5L, 7.38905609893065022723L},
      {"LogNormal(2,0.25)", 0.9L, 10.17962212809850958683L},
      {"LogNormal(2,0.25)", 0.999L, 15.99950967634794797709L},
      {"Cosine", 0.01L, 0.01000016667416711312562L},
      {"Cosine", 0.3L, 0.304692654015397507972L},
      {"Cosine", 0.5L, 0.5235987755982988730771L},
      {"Cosine", 0.9L, 1.119769514998634186687L},
      {"Cosine", 0.999L, 1.526071239626163187982L},
      {"TriangularG(0,1,4)", 0.01L, 0.2L},
      {"TriangularG(0,1,4)", 0.3L, 1.101724650762112285256L},
      {"TriangularG(0,1,4)", 0.5L, 1.550510257216821901803L},
      {"TriangularG(0,1,4)", 0.9L, 2.904554884989667773086L},
      {"TriangularG(0,1,4)", 0.999L, 3.890455488498966777309L},
      {"Pareto1(2.5,1.5)", 0.01L, 2.516806801546960514632L},
      {"Pareto1(2.5,1.5)", 0.3L, 3.17108572050928824439L},
      {"Pareto1(2.5,1.5)", 0.5L, 3.968502629920498686879L},
      {"Pareto1(2.5,1.5)", 0.9L, 11.60397208403194723103L},
      {"Pareto1(2.5,1.5)", 0.999L, 250.0L},
      {"ExpoNo(1,0.5)", 0.01L, 0.4592967884323074986571L},
      {"ExpoNo(1,0.5)", 0.3L, 0.6765145335034875379818L},
      {"ExpoNo(1,0.5)", 0.5L, 0.7310585786300048792512L},
      {"ExpoNo(1,0.5)", 0.9L, 0.8376404706703527768786L},
      {"ExpoNo(1,0.5)", 0.999L, 0.9272447275372003825236L},
      {"Quantal(4)", 0.01L, 0.8232486863453851569406L},
      {"Quantal(4)", 0.3L, 2.763711042612647535807L},
      {"Quantal(4)", 0.5L, 3.672060748850896103947L},
      {"Quantal(4)", 0.9L, 6.680783068255863637745L},
      {"Quantal(4)", 0.999L, 13.06224077918807073669L},
      {"Weibull(2,1.5,3)", 0.01L, 3.093143033694039345646L},
      {"Weibull(2,1.5,3)", 0.3L, 4.005877429831436764565L},
      {"Weibull(2,1.5,3)", 0.5L, 4.566439537549302678741L},
      {"Weibull(2,1.5,3)", 0.9L, 6.487443027192823177807L},
      {"Weibull(2,1.5,3)", 0.999L, 10.25417382467895323616L},
      {"GenErr(-1,0.5,4)", 0.01L, -2.172044802239773223915L},
      {"GenErr(-1,0.5,4)", 0.3L, -1.363829843316300093751L},
      {"GenErr(-1,0.5,4)", 0.5L, -1.0L},
      {"GenErr(-1,0.5,4)", 0.9L, -0.2237490359513117084851L},
      {"GenErr(-1,0.5,4)", 0.999L, 0.3940327982532123705242L},
  };
  for (const QuantileRow& row : table) {
    RandomVariable rv = Make(row.Text);
    ASSERT_TRUE(rv);
    // GenErr inverts its embedded gamma numerically, on the incomplete gamma (to 1e-7).
    const std::string text = row.Text;
    const Extended tolerance = text.rfind("GenErr", 0) == 0              ? 1e-6L
                               : rv->KnownFn[FunctionType::InverseCDFFn] ? 1e-15L * (1 + std::fabs(row.X))
                                                                         : rv->InversePrecisX;
    EXPECT_TRUE(Near(rv->InverseCDF(row.P), row.X, 0, tolerance))
        << row.Text << " at P = " << static_cast<double>(row.P);
  }
}

struct MomentRow {
  const char* Text;
  Extended Mean, Variance;
};

TEST(LocScaleReference, MeanAndVariance) {
  // mp.dps = 30; D = lambda v: mpf(float(v))
  // def moments(fam, hi=inf, breaks=()):
  //     f, lo = fam
  //     pts = [lo] + list(breaks) + [hi]
  //     m = quad(lambda x: x*f(x), pts)
  //     v = quad(lambda x: (x-m)**2*f(x), pts)
  //     return m, v
  // ms = [
  //   ("LaPlace(5,0.3)", laplace(5, D('0.3')), inf, [5]),
  //   ("Logistic(-2,4)", logistic(-2, 4), inf, [-2]),
  //   ("HyperTan(0.2)", hypertan(D('0.2')), inf, []),
  //   ("Cosine", cosine(), pi/2, []),
  //   ("Triangular(-2,6)", tri(-2, 6), 6, [2]),
  //   ("TriangularG(0,1,4)", trig(0, 1, 4), 4, [1]),
  //   ("UniGap(0.25)", unigap(D('0.25')), D('0.5'), [0, D('0.25')]),
  //   ("LogNormal(2,0.25)", lognormal(2, D('0.25')), inf, []),
  //   ("ExpoNo(1,0.5)", expono(1, D('0.5')), 1, []),
  //   ("Rayleigh(3)", rayleigh(3), inf, []),
  //   ("Pareto1(2.5,9)", pareto1(D('2.5'), 9), inf, []),
  //   ("Quick(10,3.5)", quick(10, D('3.5')), inf, []),
  //   ("ExtremeVal(10,2.5)", extremeval(10, D('2.5')), inf, []),
  //   ("Quantal(4)", quantal(4), inf, []),
  //   ("GenErr(-1,0.5,4)", generr(-1, D('0.5'), 4), inf, [-1]),
  //   ("Weibull(2,1.5,3)", weibull(2, D('1.5'), 3), inf, []),
  //   ("Weibull(10,4,-5)", weibull(10, 4, -5), inf, []),
  // ]
  // for text, fam, hi, br in ms:
  //     m, v = moments(fam, hi, br)
  //     print('      {"%s", %sL, %sL},' % (text, mp.nstr(m, 22), mp.nstr(v, 22)))
  // m, _ = moments(nakarushton(D('0.05')))
  // print('NakaRushton(0.05) mean', mp.nstr(m, 22))
  // m, _ = moments(pareto1(D('2.5'), D('1.5')))
  // print('Pareto1(2.5,1.5) mean', mp.nstr(m, 22))
  const MomentRow table[] = {
      {"LaPlace(5,0.3)", 5.0L, 0.1799999999999999866773L},
      {"Logistic(-2,4)", -2.0L, 52.63789013914324596712L},
      {"HyperTan(0.2)", 3.465735902799726354699L, 8.550350487647793889948L},
      {"Cosine", 0.5707963267948966192313L, 0.1415926535897932384626L},
      {"Triangular(-2,6)", 2.0L, 2.666666666666666666667L},
      {"TriangularG(0,1,4)", 1.666666666666666666667L, 0.7222222222222222222222L},
      {"UniGap(0.25)", 0.125L, 0.06770833333333333333333L},
      {"LogNormal(2,0.25)", 7.623609917712735756861L, 3.748381072919900851702L},
      {"ExpoNo(1,0.5)", 0.7205808152432993089994L, 0.009402931736068933585576L},
      {"Rayleigh(3)", 3.759942411946500753624L, 3.862833058845930426918L},
      {"Pareto1(2.5,9)", 2.8125L, 0.1255580357142857142857L},
      {"Quick(10,3.5)", 9.990769334786164483848L, 9.99612761389971103041L},
      {"Quantal(4)", 4.0L, 4.0L},
      {"GenErr(-1,0.5,4)", -1.0L, 0.3379891200336423644977L},
      {"Weibull(2,1.5,3)", 4.805490585901867222594L, 1.502761139255728008726L},
      {"Weibull(10,4,-5)", 4.064024770554770779827L, 6.466147504045336284558L},
  };
  for (const MomentRow& row : table) {
    RandomVariable rv = Make(row.Text);
    ASSERT_TRUE(rv);
    // Closed forms to rounding, or to the Lanczos gamma function's 2e-10 where they take it; moments the base
    // class integrates (all of GenErr's but the mean), to the family's integration precision.
    const std::string text = row.Text;
    const bool closed = rv->KnownFn[FunctionType::MeanFn] || rv->KnownFn[FunctionType::RawMomentFn];
    const bool lanczos = text.rfind("Quick", 0) == 0 || text.rfind("Weibull", 0) == 0;
    const Extended rel = lanczos ? 2e-10L : closed && text.rfind("GenErr", 0) != 0 ? 1e-16L : 1e-6L;
    EXPECT_TRUE(Near(rv->Mean(), row.Mean, rel, 1e-17L)) << row.Text << " mean";
    EXPECT_TRUE(Near(rv->Variance(), row.Variance, rel, 1e-17L)) << row.Text << " variance";
  }
}

// Constants the families carry to a few digits: the value is the constant's, close to the exact one.
TEST(LocScaleReference, ShapeConstantsToTheirStatedDigits) {
  // mpmath: euler = 0.5772156649015328606; atanh(0.5) = 0.5493061443340548457;
  // Rayleigh skewness 2 sqrt(pi)(pi - 3)/(4 - pi)^1.5 = 0.6311106578189371382,
  // kurtosis 3 - (6 pi^2 - 24 pi + 16)/(4 - pi)^2 = 3.245089300687638062;
  // ExtremeVal(10,2.5): mean 11.44303916225383215152, variance 10.28083791780141522795 (table above).
  RandomVariable ev = Make("ExtremeVal(10,2.5)");
  EXPECT_EQ(ev->Mean(), 10 + 0.577216L * 2.5L);
  EXPECT_TRUE(Near(ev->Mean(), 11.44303916225383215152L, 0, 1e-6L));
  EXPECT_TRUE(Near(ev->Variance(), 10.28083791780141522795L, 1e-17L));
  EXPECT_EQ(ev->Kurtosis(), 5.4L);
  RandomVariable ht = Make("HyperTan(0.2)");
  EXPECT_EQ(ht->Median(), 0.5493L / static_cast<Extended>(0.2));  // the scale as read, through double
  EXPECT_TRUE(Near(ht->Median(), 0.5493061443340548457L / 0.2L, 2e-5L));
  RandomVariable ray = Make("Rayleigh(3)");
  EXPECT_EQ(ray->RelSkewness(), 0.631111L);
  EXPECT_TRUE(Near(ray->RelSkewness(), 0.6311106578189371382L, 1e-6L));
  EXPECT_EQ(ray->Kurtosis(), 3.24509L);
  EXPECT_TRUE(Near(ray->Kurtosis(), 3.245089300687638062L, 1e-6L));
  // The symmetric families' shape: no skew, and their kurtosis (the plain fourth standardised moment).
  for (const auto& [text, kurtosis] :
       {std::pair{"LaPlace(5,0.3)", 6.0L}, {"Logistic(-2,4)", 4.2L}, {"Triangular(-2,6)", 2.4L}}) {
    RandomVariable rv = Make(text);
    EXPECT_EQ(rv->RawSkewness(), 0) << text;
    EXPECT_EQ(rv->Kurtosis(), kurtosis) << text;
  }
}

}  // namespace
}  // namespace quorvel
