// The loopback quote service; it learns the services' formats with the market-data work.
int main() { return 0; }
