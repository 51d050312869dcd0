// Placeholder until the cone types unit lands: adds nothing.
class TCpt;
void SetDispGraphPosAndCreateSecundarySignals(TCpt *) { }
