// Entry point; replaced by the application shell's start-up.
int main() { return 0; }
