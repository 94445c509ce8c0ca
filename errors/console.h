// Console output: the NO87 line, the error report and the key prompt, all through
// the console calls of the operating-system seam.
#pragma once

#include <string_view>

namespace quelb {

// Writes the bytes to standard output at once, unbuffered. Errors are ignored: a
// closed or broken standard output must never change how the program ends.
void ConsoleWrite(std::string_view bytes);

// True when standard input and standard output are both the console (one from which
// this process can read a key).
bool BothConsole();

// The key wait after an error report on the console: CR LF, the prompt, a short
// pause, typed keys discarded, one key read without echo, keys discarded, CR LF.
void AwaitKeyOnConsole();

}  // namespace quelb
