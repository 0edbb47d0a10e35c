// The program takes no command-line arguments.
#include "app/startup.h"

int main() {
  return RunProgram();
}
