// The program of a folder's link check: the folder's objects are linked whole
// around it, so each of their references must be found in the folders below.
int main() { return 0; }
