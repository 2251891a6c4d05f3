/* The library's exports in ordinal order, each as X(name, ordinal), for the
 * code that must name every one of them: the run-time loader of the tools and
 * the tests, and the test hosts. autocut.def stays the linker's one list of
 * names and ordinals; a test holds this one to it. Installed nowhere;
 * compiles as C and as C++. */
#ifndef AUTOCUT_API_EXPORT_LIST_H
#define AUTOCUT_API_EXPORT_LIST_H

#define AUTOCUT_EXPORT_LIST(X)              \
    X(Initialize, 2)                        \
    X(Finalize, 3)                          \
    X(RegisterCallback, 4)                  \
    X(UnregisterCallback, 5)                \
    X(GetAutomaticPaperCutSetting, 6)       \
    X(SetCloserToAutoCutSetting, 7)         \
    X(SetPaperCutPrintLogoSetting, 8)       \
    X(SetNotUseThisFunctionSetting, 9)      \
    X(SetClearPaperCutPrintLogoSetting, 10) \
    X(GetAutoCutTopLogoSettingValue, 11)    \
    X(GetAutoCutBottomLogoSettingValue, 12)

#endif
