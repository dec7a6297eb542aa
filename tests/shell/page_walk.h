#pragma once

// The whole application (demo_walk.h), signed in with the demo account and started at a chosen
// window size, with the steps the page-stack walks share: the materials page from the tabs, one
// of its resumes or job descriptions, keys sent to the window, an edit of the shown resume.
#include "demo_walk.h"

#include "resumes/view/resume_view_state.h"

#include <QKeySequence>
#include <QQuickWindow>
#include <QRegularExpression>

namespace vq::test {

// The ways a person goes back from a page.
enum class BackKey { escape, altLeft };

struct PageWalk {
    DemoWalk walk;

    // Starts at Home in a window of `size`, active (keyboard shortcuts act only in the active
    // window).
    bool start(QSize size)
    {
        walk.signInBeforeStart();
        if (!walk.start()) {
            return false;
        }
        walk.view.resize(size);
        walk.view.requestActivate();
        return QTest::qWaitForWindowActive(&walk.view) && walk.waitFor("home-screen") != nullptr
               && QTest::qWaitFor([this] { return walk.location() == QLatin1String("/"); }, kPatience);
    }
    [[nodiscard]] bool sidebar() const { return walk.view.width() >= 700; }

    // No navigator of the window (the root one, the tabs' one) is running a page transition: a
    // navigator takes no input while it does.
    [[nodiscard]] bool settled() const
    {
        QList<QQuickItem *> pending{walk.view.contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->inherits("QQuickStackView") && item->property("busy").toBool()) {
                return false;
            }
            pending.append(item->childItems());
        }
        return true;
    }
    // Clicks the item's centre once every navigator has settled.
    void tap(QQuickItem *target)
    {
        WALK_TRY_VERIFY(settled());
        walk.click(target);
    }

    // A key once the page transitions are over, as a person presses it.
    void press(BackKey key)
    {
        WALK_TRY_VERIFY(settled());
        QVERIFY(QQuickTest::qWaitForPolish(&walk.view));
        if (key == BackKey::escape) {
            QTest::keyClick(&walk.view, Qt::Key_Escape);
        } else {
            QTest::keyClick(&walk.view, Qt::Key_Left, Qt::AltModifier);
        }
    }

    // "资料" from the sidebar, or from the bottom bar in a compact window; its lists loaded.
    QQuickItem *openMaterials()
    {
        tap(walk.waitFor(sidebar() ? "sidebar-entry-/resumes" : "bottom-tab-1"));
        if (!QTest::qWaitFor([this] { return walk.location() == QLatin1String("/resumes"); }, kPatience)) {
            return nullptr;
        }
        QQuickItem *materials = walk.waitFor("materials-screen");
        if (materials) {
            QObject *state = materials->property("screenState").value<QObject *>();
            if (!state || !QTest::qWaitFor([state] { return state->property("resumeState").toString() == QLatin1String("rows"); }, kPatience)) {
                return nullptr;
            }
        }
        return materials;
    }

    // The first shown item whose object name matches `pattern` entirely.
    [[nodiscard]] QQuickItem *firstMatching(const QString &pattern) const
    {
        const QRegularExpression name(QRegularExpression::anchoredPattern(pattern));
        QList<QQuickItem *> pending{walk.view.contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (!item || !item->isVisible()) {
                continue;
            }
            if (name.match(item->objectName()).hasMatch()) {
                return item;
            }
            pending.append(item->childItems());
        }
        return nullptr;
    }
    QQuickItem *waitForMatching(const QString &pattern) const
    {
        QQuickItem *found = nullptr;
        return QTest::qWaitFor([&] { return (found = firstMatching(pattern)) != nullptr; }, kPatience) ? found : nullptr;
    }

    // Opens the first resume of the materials page: its page in a compact or medium window, its
    // dialog in a wide one.
    QQuickItem *openFirstResume()
    {
        tap(waitForMatching(QStringLiteral("materials-resume-open-.+")));
        return walk.waitFor(walk.view.width() >= 980 ? "expanded-resume-detail-dialog" : "resume-display-screen");
    }

    // Renames the person on the shown resume, as its personal-information editor hands it back.
    bool editShownResume(const QString &name)
    {
        QQuickItem *view = walk.waitFor("resume-detail-resume-view");
        auto *state = view ? view->property("viewState").value<ResumeViewState *>() : nullptr;
        if (!state) {
            return false;
        }
        QVariantMap info = state->working().value(QStringLiteral("personalInfo")).toMap();
        info.insert(QStringLiteral("name"), name);
        state->savePersonalInfo(info);
        return true;
    }
};

} // namespace vq::test
