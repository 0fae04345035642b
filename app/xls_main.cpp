// qevra-xls FILE [SHEET]: reads one sheet of an .xls file for the program,
// which starts it for every such file from outside (output/files/xls.h).
#include "output/files/xls.h"

int main(int argc, char **argv) { return qevra::files::xlsReaderMain(argc, argv); }
