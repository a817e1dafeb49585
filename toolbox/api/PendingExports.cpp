// Exports of the analysis family. No estimator is built into this library
// yet, so each answers with its family's failure.
#include "api/ExportSupport.h"
#include "api/Library.h"
#include "api/pelmux.h"

#include <fstream>

using namespace pelmux;

namespace {

// The steps pelmux_prep and pelmux_spop share: factors, correlation, method.
int configure(int count, const FactorRecord *factors, const char *correlation, int correlationCount,
              const double *correlationParams, const char *method, const int *methodParameters) {
    for (int i = 0; i < count; ++i)
        if (!pelmux_addFactor(factors[i].type, factors[i].name, factors[i].note, factors[i].params)) return 0;
    if (!pelmux_setCorrelation(correlation, correlationCount, correlationParams)) return 0;
    return pelmux_setMethod(method, methodParameters);
}

} // namespace

extern "C" {

int pelmux_loadMdlOut(int runs, int, const char *const *, const double *) {
    return guardExport([&] {
        if (runs < 1) return fail(4001, "Wrong number of model's runs");
        return fail(4003, "Wrong model outputs");
    });
}

int pelmux_loadMdlOutFile(const char *) {
    return guardExport([] { return fail(4004, "Wrong model outputs file"); });
}

int pelmux_getMdlOut(int *runs, int *outputs, char **, int, int, double *, int) {
    return guardExport([&] {
        ModelConfiguration &model = toolboxState().model();
        if (runs) *runs = model.runs();
        if (model.runs() < 1) return fail(4005, "Wrong model configuration");
        if (outputs) *outputs = model.outputs();
        return fail(4006, "Wrong model configuration");
    });
}

int pelmux_getUAValues(double **, double ***, double ***, int) {
    return guardExport([] { return fail(5003, "Error reading the model output"); });
}

int pelmux_getSAValues(double ***, double ***, int, int) {
    return guardExport([] { return fail(5003, "Error reading the model output"); });
}

int pelmux_spop(int factorCount, const FactorRecord *factors, const char *correlation, int correlationCount,
                const double *correlationParams, const char *method, const int *methodParameters,
                const double *, int, int, const char *const *, const double *, double **, double ***,
                double ***, double ***, double ***) {
    return guardExport([&] {
        if (!pelmux_delAllFactors()) return fail(5001, "Error deleting old configuration");
        if (factorCount <= 0 || !factors) return fail(5002, "Wrong number of factors for sample configuration");
        return configure(factorCount, factors, correlation, correlationCount, correlationParams, method,
                         methodParameters);
    });
}

int pelmux_saveUASAConf(const char *) {
    return guardExport([] { return fail(5008, "Error saving the UA/SA configuration file"); });
}

int pelmux_loadUASAConf(const char *) {
    return guardExport([] { return fail(5007, "Error reading the UA/SA configuration file"); });
}

const char *pelmux_getError(void) { return lastError(); }

int pelmux_cleanError(void) {
    clearLastError();
    return 1;
}

} // extern "C"
