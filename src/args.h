// SPDX-FileCopyrightText: The Gubbleton developers
// SPDX-License-Identifier: Zlib
// The command line.
#pragma once

// -1: help or version was printed, stop now with status 0; 0: go on with start-up.
int check_args(int argc, char** argv);
void print_help();
void print_version();
