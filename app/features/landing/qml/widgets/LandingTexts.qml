pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Core
import Velmotin.Landing

// The landing screen's fixed content in the active language.
QtObject {
    readonly property string productName: L.t("砺言", "Vantorel")
    readonly property string headline: L.t("AI 面试助手，从简历到面试通关，助你拿下心仪 ",
                                           "Your AI interview copilot — from résumé to landing the ")
    readonly property string headlineAccent: "Offer"
    readonly property string subtitle: L.t("实时面试辅助 · 简历优化 · 全程陪练你拿下理想职位",
                                           "Real-time interview help · resume tools · with you every step")
    readonly property string start: L.t("开始使用", "Start")

    readonly property string platformsTitle: L.t("支持常见远程面试平台", "Works with common remote-interview platforms")
    readonly property string platformsText: L.t("通过捕捉音频识别面试内容，理论上支持所有会议 / 远程面试平台。",
                                                 "By capturing system audio to read the interview, it works with virtually any meeting or remote-interview platform.")
    // The meeting platforms' logos, in order (role `source`). Pictures come through the "asset"
    // image provider, which reads them without loading every image-format plugin.
    readonly property ListModel platformLogos: ListModel {
        ListElement { source: "image://asset/Velmotin/Landing/qml/assets/platforms/dingtalk.png" }
        ListElement { source: "image://asset/Velmotin/Landing/qml/assets/platforms/tencent-meeting.png" }
        ListElement { source: "image://asset/Velmotin/Landing/qml/assets/platforms/feishu.png" }
        ListElement { source: "image://asset/Velmotin/Landing/qml/assets/platforms/zoom.png" }
        ListElement { source: "image://asset/Velmotin/Landing/qml/assets/platforms/teams.png" }
        ListElement { source: "image://asset/Velmotin/Landing/qml/assets/platforms/google-meet.png" }
    }

    readonly property string featuresTitle: L.t("核心功能", "Core Features")
    // The core features; each text in both languages (roles `number`, `titleZh`, `titleEn`,
    // `descriptionZh`, `descriptionEn`), so a language switch needs no new model.
    readonly property ListModel features: ListModel {
        ListElement {
            number: "01"
            titleZh: "AI面试辅助"; titleEn: "AI Interview Copilot"
            descriptionZh: "获取实时反馈，轻松应对各类面试"; descriptionEn: "Real-time insights, tailored advice, instant feedback"
        }
        ListElement {
            number: "02"
            titleZh: "简历优化"; titleEn: "Resume Builder"
            descriptionZh: "创建和管理多份简历，支持PDF/DOCX导入"; descriptionEn: "Create and manage multiple resumes, support PDF/DOCX import"
        }
    }

    readonly property string testimonialsTitle: L.t("用过的人怎么说", "What our users say")
    readonly property string verifiedLine: L.t("真实用户 · offer 已核实", "Verified user · offer confirmed")
    // The testimonials, both languages each (roles `roleZh`, `roleEn`, `salaryZh`, `salaryEn`,
    // `avatar`, `quoteZh`, `quoteEn`).
    readonly property ListModel testimonials: ListModel {
        ListElement {
            roleZh: "移动应用开发-小米"; roleEn: "Mobile App Developer - Apple"
            salaryZh: "24K"; salaryEn: "24K/mo"
            avatar: "image://asset/Velmotin/Landing/qml/assets/avatars/frontend.svg"
            quoteZh: "视频面懒得连电脑，手机开自动模式往旁边一摆，问到的点瞄一眼关键词就接上了，整场下来挺稳。"
            quoteEn: "Couldn't be bothered hooking up a laptop for the video round—just propped my phone in auto mode, glanced at the keywords and picked it right up. Smooth the whole way through."
        }
        ListElement {
            roleZh: "后端开发-字节跳动"; roleEn: "Backend Engineer - TikTok"
            salaryZh: "35K"; salaryEn: "35K/mo"
            avatar: "image://asset/Velmotin/Landing/qml/assets/avatars/java.svg"
            quoteZh: "系统设计那几轮被追得挺狠，它不替我答，就提醒我哪些取舍点容易漏，方向自己接着说，大方向一直对。"
            quoteEn: "The system-design rounds really grilled me. It doesn't answer for you—it just flags which trade-offs are easy to miss, and you carry the thread yourself. The direction was always on point."
        }
        ListElement {
            roleZh: "产品经理-腾讯"; roleEn: "Product Manager - Amazon"
            salaryZh: "20K"; salaryEn: "20K/mo"
            avatar: "image://asset/Velmotin/Landing/qml/assets/avatars/pm.svg"
            quoteZh: "面产品这套本来心里没底，问到方法论、需求怎么拆，它实时递个思路，我拿以前做过的项目往里套着讲，聊开了反而稳。"
            quoteEn: "I was unsure going into the PM loop. When they dug into methodology and how I'd break down requirements, it slipped me a thread in real time and I framed it around projects I'd actually shipped. Once it flowed, I felt steady."
        }
    }

    // Roles `value`, `labelZh`, `labelEn`.
    readonly property ListModel statistics: ListModel {
        ListElement { value: "30K+"; labelZh: "用户顺利入职"; labelEn: "Offers" }
        ListElement { value: "95%"; labelZh: "用户满意率"; labelEn: "Satisfaction rate" }
        ListElement { value: "20+"; labelZh: "支持语言"; labelEn: "Languages" }
    }

    readonly property string agreementPrefix: L.t("我已阅读并同意", "I have read and agree to the ")
    readonly property string termsLink: L.t("用户协议", "Terms of Service")
    readonly property string agreementJoin: L.t("和", " and ")
    readonly property string privacyLink: L.t("隐私政策", "Privacy Policy")
    readonly property string agreementError: L.t("请先同意用户协议和隐私政策", "Please agree to the terms and privacy policy first")

    // Titles of the web pages the links open.
    readonly property string termsPageTitle: L.t("《用户协议》", "Terms of Use")
    readonly property string privacyPageTitle: L.t("《隐私政策》", "Privacy Policy")

    readonly property string dialogTitle: L.t("请阅读并同意协议", "Please read and agree to the agreement")
    readonly property string dialogPrefix: L.t("我已阅读并同意", "I have read and agree to the")
    readonly property string dialogJoin: L.t("和", " and ")
    readonly property string agree: L.t("同意", "Agree")
    readonly property string cancel: L.t("取消", "Cancel")
}
