#ifndef AUTOCUT_TOOLS_STANDARD_INPUT_H
#define AUTOCUT_TOOLS_STANDARD_INPUT_H

namespace autocut::tools {

// Puts standard input in binary mode before a document or a ports file is
// read from it, so that it reads exactly as the same file would: Windows'
// text mode ends the input at a Ctrl-Z byte, which would hide what follows.
// Nothing to do elsewhere.
void ReadStandardInputAsBytes();

}  // namespace autocut::tools

#endif
