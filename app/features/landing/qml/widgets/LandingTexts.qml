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
    readonly property var platformLogos: [
        "qrc:/Velmotin/Landing/qml/assets/platforms/dingtalk.png",
        "qrc:/Velmotin/Landing/qml/assets/platforms/tencent-meeting.png",
        "qrc:/Velmotin/Landing/qml/assets/platforms/feishu.png",
        "qrc:/Velmotin/Landing/qml/assets/platforms/zoom.png",
        "qrc:/Velmotin/Landing/qml/assets/platforms/teams.png",
        "qrc:/Velmotin/Landing/qml/assets/platforms/google-meet.png"
    ]

    readonly property string featuresTitle: L.t("核心功能", "Core Features")
    readonly property var features: [
        { number: "01", title: L.t("AI面试辅助", "AI Interview Copilot"),
          description: L.t("获取实时反馈，轻松应对各类面试", "Real-time insights, tailored advice, instant feedback") },
        { number: "02", title: L.t("简历优化", "Resume Builder"),
          description: L.t("创建和管理多份简历，支持PDF/DOCX导入", "Create and manage multiple resumes, support PDF/DOCX import") }
    ]

    readonly property string testimonialsTitle: L.t("用过的人怎么说", "What our users say")
    readonly property string verifiedLine: L.t("真实用户 · offer 已核实", "Verified user · offer confirmed")
    readonly property var testimonials: [
        { role: L.t("移动应用开发-小米", "Mobile App Developer - Apple"), salary: L.t("24K", "24K/mo"),
          avatar: "qrc:/Velmotin/Landing/qml/assets/avatars/frontend.svg",
          quote: L.t("视频面懒得连电脑，手机开自动模式往旁边一摆，问到的点瞄一眼关键词就接上了，整场下来挺稳。",
                     "Couldn't be bothered hooking up a laptop for the video round—just propped my phone in auto mode, glanced at the keywords and picked it right up. Smooth the whole way through.") },
        { role: L.t("后端开发-字节跳动", "Backend Engineer - TikTok"), salary: L.t("35K", "35K/mo"),
          avatar: "qrc:/Velmotin/Landing/qml/assets/avatars/java.svg",
          quote: L.t("系统设计那几轮被追得挺狠，它不替我答，就提醒我哪些取舍点容易漏，方向自己接着说，大方向一直对。",
                     "The system-design rounds really grilled me. It doesn't answer for you—it just flags which trade-offs are easy to miss, and you carry the thread yourself. The direction was always on point.") },
        { role: L.t("产品经理-腾讯", "Product Manager - Amazon"), salary: L.t("20K", "20K/mo"),
          avatar: "qrc:/Velmotin/Landing/qml/assets/avatars/pm.svg",
          quote: L.t("面产品这套本来心里没底，问到方法论、需求怎么拆，它实时递个思路，我拿以前做过的项目往里套着讲，聊开了反而稳。",
                     "I was unsure going into the PM loop. When they dug into methodology and how I'd break down requirements, it slipped me a thread in real time and I framed it around projects I'd actually shipped. Once it flowed, I felt steady.") }
    ]

    readonly property var statistics: [
        { value: "30K+", label: L.t("用户顺利入职", "Offers") },
        { value: "95%", label: L.t("用户满意率", "Satisfaction rate") },
        { value: "20+", label: L.t("支持语言", "Languages") }
    ]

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
