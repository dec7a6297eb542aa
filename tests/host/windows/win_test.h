#pragma once

// A minimal test harness for the Windows builds of the host services (no Qt there). A test
// executable lists its cases; each failed check prints where and why; the exit code is the number
// of failed cases.

#include <windows.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vq::wintest {

struct Failure {
};

inline int &failedChecks()
{
    static int count = 0;
    return count;
}

inline void fail(const char *file, int line, const std::string &what)
{
    std::fprintf(stderr, "  FAIL %s:%d: %s\n", file, line, what.c_str());
    ++failedChecks();
}

template<typename A, typename B> std::string describeMismatch(const char *a, const char *b, const A &x, const B &y)
{
    std::ostringstream text;
    text << a << " == " << b << " (" << x << " vs " << y << ")";
    return text.str();
}

using Case = std::pair<const char *, std::function<void()>>;

inline int run(const char *suite, const std::vector<Case> &cases)
{
    int failedCases = 0;
    for (const auto &[name, body] : cases) {
        const int before = failedChecks();
        try {
            body();
        } catch (const Failure &) {
        } catch (const std::exception &e) {
            fail(__FILE__, __LINE__, std::string("exception: ") + e.what());
        }
        const bool ok = failedChecks() == before;
        std::printf("%s %s::%s\n", ok ? "PASS" : "FAIL", suite, name);
        if (!ok) {
            ++failedCases;
        }
    }
    std::printf("%s: %d of %d cases failed\n", suite, failedCases, int(cases.size()));
    std::fflush(stdout);
    return failedCases;
}

// Pumps this thread's messages until `done` holds or `timeoutMs` has passed.
inline bool pumpUntil(const std::function<bool()> &done, DWORD timeoutMs = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// Waits for `handle` while pumping messages (another process may send to our windows meanwhile).
inline bool waitPumping(HANDLE handle, DWORD timeoutMs = 20000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            return false;
        }
        const DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, DWORD(deadline - now), QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            return true;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

inline std::wstring thisExecutable()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

inline std::wstring tempFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, path);
    return std::wstring(path, length);
}

inline std::string toUtf8(const std::wstring &wide)
{
    if (wide.empty()) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

} // namespace vq::wintest

#define VQ_CHECK(cond)                                                                                                                     \
    do {                                                                                                                                   \
        if (!(cond)) {                                                                                                                     \
            ::vq::wintest::fail(__FILE__, __LINE__, #cond);                                                                                \
        }                                                                                                                                  \
    } while (false)

#define VQ_REQUIRE(cond)                                                                                                                   \
    do {                                                                                                                                   \
        if (!(cond)) {                                                                                                                     \
            ::vq::wintest::fail(__FILE__, __LINE__, #cond);                                                                                \
            throw ::vq::wintest::Failure {};                                                                                               \
        }                                                                                                                                  \
    } while (false)

#define VQ_CHECK_EQ(a, b)                                                                                                                  \
    do {                                                                                                                                   \
        const auto &vq_a = (a);                                                                                                            \
        const auto &vq_b = (b);                                                                                                            \
        if (!(vq_a == vq_b)) {                                                                                                             \
            ::vq::wintest::fail(__FILE__, __LINE__, ::vq::wintest::describeMismatch(#a, #b, vq_a, vq_b));                                  \
        }                                                                                                                                  \
    } while (false)
