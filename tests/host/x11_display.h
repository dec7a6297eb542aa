#pragma once

// The X display as the user and a window manager see it, for the tests that run the program on a
// display of its own: which top-level windows are mapped, their stacking, the input focus and
// the opacity the compositor would apply; and what a window manager does for the user: close a
// window (its close button), put a window of another program on top with the focus.

#include <xcb/xcb.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace vq::host::test {

class XDisplay
{
public:
    XDisplay()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0) {
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        }
    }
    ~XDisplay()
    {
        for (const xcb_window_t window : m_own) {
            xcb_destroy_window(m_connection, window);
        }
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    [[nodiscard]] bool connected() const { return m_root != nullptr; }

    // The top-level windows, bottom to top.
    [[nodiscard]] std::vector<xcb_window_t> stacking() const
    {
        std::vector<xcb_window_t> windows;
        const auto reply = take(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root->root), nullptr));
        if (reply) {
            const xcb_window_t *children = xcb_query_tree_children(reply.get());
            windows.assign(children, children + xcb_query_tree_children_length(reply.get()));
        }
        return windows;
    }

    // The top-level window whose _NET_WM_NAME is `title`; 0 when there is none.
    [[nodiscard]] xcb_window_t windowNamed(const QString &title) const
    {
        const xcb_atom_t name = atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        for (const xcb_window_t window : stacking()) {
            if (property(window, name, utf8) == title.toUtf8()) {
                return window;
            }
        }
        return 0;
    }

    [[nodiscard]] bool viewable(xcb_window_t window) const
    {
        const auto reply
            = take(xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Whether `upper` is stacked above `lower`.
    [[nodiscard]] bool above(xcb_window_t upper, xcb_window_t lower) const
    {
        std::optional<std::size_t> upperAt;
        std::optional<std::size_t> lowerAt;
        const auto windows = stacking();
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (windows[i] == upper) {
                upperAt = i;
            } else if (windows[i] == lower) {
                lowerAt = i;
            }
        }
        return upperAt && lowerAt && *upperAt > *lowerAt;
    }

    [[nodiscard]] xcb_window_t focus() const
    {
        const auto reply = take(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return reply ? reply->focus : 0;
    }

    // _NET_WM_WINDOW_OPACITY, which a compositor applies: 0 transparent to 0xFFFFFFFF opaque;
    // none when it is not set, which is opaque.
    [[nodiscard]] std::optional<std::uint32_t> opacity(xcb_window_t window) const
    {
        const QByteArray value = property(window, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL);
        if (value.size() != 4) {
            return std::nullopt;
        }
        std::uint32_t level = 0;
        std::memcpy(&level, value.constData(), 4);
        return level;
    }

    // What a window manager sends when the user presses the window's close button.
    void close(xcb_window_t window) const
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

    // Another program's window over the whole screen, on top, with the input focus.
    xcb_window_t coverWithAnotherWindow()
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t values[] = { m_root->white_pixel };
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root->root, 0, 0, m_root->width_in_pixels,
            m_root->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_root->root_visual, XCB_CW_BACK_PIXEL, values);
        m_own.push_back(window);
        xcb_map_window(m_connection, window);
        const std::uint32_t top[] = { XCB_STACK_MODE_ABOVE };
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, top);
        // Viewable first: the focus goes only to a window that is.
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return window;
    }

private:
    template<typename T> static std::unique_ptr<T, decltype(&std::free)> take(T *reply) { return { reply, &std::free }; }

    [[nodiscard]] xcb_atom_t atom(const char *name) const
    {
        const auto reply
            = take(xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    [[nodiscard]] QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        const auto reply = take(
            xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr));
        if (!reply || reply->type != type) {
            return {};
        }
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t *m_connection;
    xcb_screen_t *m_root = nullptr;
    std::vector<xcb_window_t> m_own;
};

} // namespace vq::host::test
