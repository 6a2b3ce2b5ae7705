// Test entry point: module start-up first, as the program does.
#include <gtest/gtest.h>

#include "StartModules.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  quorvel::StartModules();
  return RUN_ALL_TESTS();
}
