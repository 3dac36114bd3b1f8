// Placeholder entry point; the shell replaces it.
int main() { return 0; }
