#ifndef AUTOCUT_COMMAND_LINE_CONSOLE_TEXT_H
#define AUTOCUT_COMMAND_LINE_CONSOLE_TEXT_H

namespace autocut::command_line {

// The programs write UTF-8 ("cutSetting: 0 → 7", names from a ports file).
// A file or a pipe takes the bytes as they are; a Windows console shows them
// in its output code page, which Begin sets to UTF-8 for the run, and
// Restore puts back as it was: the code page belongs to the console, which
// outlives the program. Elsewhere both do nothing.
class ConsoleText {
public:
    // Also has Restore run at exit().
    static void Begin();
    // Safe to call more than once and from any thread; called by the exits
    // that skip exit() (a second signal, a closed output) too.
    static void Restore();
};

}  // namespace autocut::command_line

#endif
