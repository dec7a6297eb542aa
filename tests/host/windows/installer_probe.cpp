// Stands in for an installer in the launch tests: writes, beside itself in "<own path>.args", the
// arguments it was started with (joined by single spaces) and, on a second line, the show command
// it was asked for.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    std::wstring arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            arguments += L' ';
        }
        arguments += argv[i];
    }
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;

    const int length = WideCharToMultiByte(CP_UTF8, 0, arguments.c_str(), int(arguments.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, arguments.c_str(), int(arguments.size()), utf8.data(), length, nullptr, nullptr);

    const std::wstring out = std::wstring(argv[0]) + L".args";
    FILE *file = _wfopen(out.c_str(), L"wb");
    if (!file) {
        return 1;
    }
    std::fprintf(file, "%s\nshow=%d\n", utf8.c_str(), show);
    std::fclose(file);
    return 0;
}
