// A client program for the "+2" tests: writes its second argument into the
// file named by the first, after a short pause, so that a caller that does
// not wait would miss it.
#include <chrono>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::ofstream(argv[1]) << argv[2];
  return 0;
}
