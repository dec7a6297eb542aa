#pragma once

// Watches what the code under test asks of the system: replaces, for the life of the object, the
// address this program imports one function of a system library through (its import table), so
// that the test's own function runs instead and can call the original. The double stands at the
// edge between the host's code and Windows; everything above it is the real code.

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace vq::wintest {

class ImportHook
{
public:
    ImportHook(const char *library, const char *function, void *replacement)
    {
        auto *base = reinterpret_cast<std::uint8_t *>(GetModuleHandleW(nullptr));
        const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
        const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (imports.VirtualAddress == 0) {
            return;
        }
        for (auto *entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); entry->Name != 0; ++entry) {
            if (_stricmp(reinterpret_cast<const char *>(base + entry->Name), library) != 0) {
                continue;
            }
            const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(
                base + (entry->OriginalFirstThunk != 0 ? entry->OriginalFirstThunk : entry->FirstThunk));
            auto *addresses = reinterpret_cast<IMAGE_THUNK_DATA *>(base + entry->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                    continue;
                }
                const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) == 0) {
                    m_slot = reinterpret_cast<void **>(&addresses->u1.Function);
                    m_original = *m_slot;
                    write(replacement);
                    return;
                }
            }
        }
    }

    ~ImportHook()
    {
        if (m_slot) {
            write(m_original);
        }
    }
    ImportHook(const ImportHook &) = delete;
    ImportHook &operator=(const ImportHook &) = delete;

    // False when this program does not import the function (the code under test never calls it).
    [[nodiscard]] bool installed() const { return m_slot != nullptr; }
    template<typename Function> [[nodiscard]] Function original() const { return reinterpret_cast<Function>(m_original); }

private:
    void write(void *address)
    {
        DWORD previous = 0;
        VirtualProtect(m_slot, sizeof(void *), PAGE_READWRITE, &previous);
        *m_slot = address;
        VirtualProtect(m_slot, sizeof(void *), previous, &previous);
    }

    void **m_slot = nullptr;
    void *m_original = nullptr;
};

} // namespace vq::wintest
