// Puts the result-file writers into the hooks that a sounding and its dissipation tests call for
// every depth step and every stored sample.
#pragma once

struct TCptStepWriters;
struct TPPDTestWriters;

void InstallResultFileWriters(TCptStepWriters &StepWriters, TPPDTestWriters &PPDTestWriters);
