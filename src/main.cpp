/*
 * Hands the process arguments to the program's entry and returns its exit code unchanged.
 */
#include "startup/entry.hpp"

int main(int argc, char** argv) { return lorvan::c_entry(argc, argv); }
