// startup-empty: the baseline of bench_startup, a program that does
// nothing, compiled and linked as startup-probe is.
int main() { return 0; }
