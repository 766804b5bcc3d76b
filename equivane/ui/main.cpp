// Placeholder until the speciation program's entry is written.
int main() { return 0; }
