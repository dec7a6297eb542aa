#include "onboarding_jd_presets.h"

namespace vq {

namespace {

// Sections separated by an empty line: the title, five duties, five requirements, three pluses.
QString jdText(const QString &title, const QStringList &duties, const QStringList &requirements, const QStringList &pluses)
{
    auto numbered = [](const QStringList &items) {
        QStringList lines;
        for (qsizetype i = 0; i < items.size(); ++i) {
            lines.append(QString::number(i + 1) + QStringLiteral(". ") + items.at(i));
        }
        return lines.join(u'\n');
    };
    return QStringLiteral("岗位名称：") + title + QStringLiteral("\n\n岗位职责：\n") + numbered(duties) + QStringLiteral("\n\n任职要求：\n")
        + numbered(requirements) + QStringLiteral("\n\n加分项：\n") + numbered(pluses);
}

QList<OnboardingJdPreset> makePresets()
{
    QList<OnboardingJdPreset> presets;
    auto add = [&presets](const char *id, const QString &label, const QString &title, const QStringList &duties,
                          const QStringList &requirements, const QStringList &pluses) {
        presets.append({QString::fromLatin1(id), label, title, jdText(title, duties, requirements, pluses)});
    };

    add("backend-engineer", QStringLiteral("后端开发"), QStringLiteral("后端开发工程师"),
        {QStringLiteral("负责核心业务系统的后端设计与开发，参与需求评审和技术方案讨论，按期交付高质量、可维护的代码；"),
         QStringLiteral("设计并实现稳定、易用的接口与服务，保障高并发场景下系统的性能、可用性和数据一致性；"),
         QStringLiteral("负责数据库表结构设计与慢查询优化，合理使用缓存、消息队列等中间件，提升整体吞吐；"),
         QStringLiteral("参与线上问题的定位、排查与复盘，完善监控告警与日志体系，持续提升系统稳定性；"),
         QStringLiteral("推动代码评审、单元测试和持续集成落地，沉淀技术文档，与前端、测试和产品团队高效协作。")},
        {QStringLiteral("本科及以上学历，计算机或相关专业，三年以上后端开发经验，有完整项目交付经历；"),
         QStringLiteral("精通 Java、Go 或 Python 中至少一门语言，熟悉常用数据结构、算法与设计模式；"),
         QStringLiteral("熟悉 MySQL 的索引、事务与锁机制，熟悉 Redis、Kafka 等常用中间件的原理与使用；"),
         QStringLiteral("了解分布式系统的基本理论，熟悉微服务架构、服务治理、限流降级与容错设计；"),
         QStringLiteral("具备良好的沟通能力和责任心，能独立分析和解决复杂问题，乐于分享与学习。")},
        {QStringLiteral("有日活百万以上的高并发系统设计经验，或主导过大型系统重构与迁移；"),
         QStringLiteral("熟悉 Docker、Kubernetes 等容器化技术，有云原生或服务网格的实践经验；"),
         QStringLiteral("参与过知名开源项目，或有技术博客、技术分享等持续输出。")});

    add("frontend-engineer", QStringLiteral("前端开发"), QStringLiteral("前端开发工程师"),
        {QStringLiteral("负责公司 Web 产品和移动端页面的前端开发，与设计、产品紧密配合，高质量还原交互细节；"),
         QStringLiteral("参与前端架构设计与组件库建设，沉淀通用组件和工程规范，提升团队的开发效率；"),
         QStringLiteral("负责页面性能的分析与优化，关注首屏时间、交互流畅度与资源加载，持续改善用户体验；"),
         QStringLiteral("与后端共同设计接口与数据格式，推动前后端联调、自动化测试和灰度发布流程落地；"),
         QStringLiteral("跟进前端技术的发展，调研并引入合适的新工具与新方案，解决业务中的技术难题。")},
        {QStringLiteral("本科及以上学历，计算机相关专业，三年以上前端开发经验，有完整的产品上线经历；"),
         QStringLiteral("精通 HTML、CSS、JavaScript，熟悉 TypeScript，理解浏览器渲染原理与事件循环机制；"),
         QStringLiteral("熟练使用 React 或 Vue 至少一种框架，了解其核心原理、状态管理方案与常见性能陷阱；"),
         QStringLiteral("熟悉 Webpack、Vite 等构建工具，了解模块化、代码分割和前端工程化的常见实践；"),
         QStringLiteral("有良好的代码习惯和审美，沟通顺畅，能够主动推进问题解决并对结果负责。")},
        {QStringLiteral("有 Node.js 服务端开发或 SSR、微前端等复杂前端架构的落地经验；"),
         QStringLiteral("熟悉可视化、动画或跨端技术，如 Canvas、WebGL、Flutter、小程序等；"),
         QStringLiteral("维护过开源组件或工具库，有较好的技术影响力。")});

    add("product-manager", QStringLiteral("产品经理"), QStringLiteral("产品经理"),
        {QStringLiteral("深入理解用户和业务，通过用户访谈、数据分析和竞品研究，发现核心问题与产品机会；"),
         QStringLiteral("负责产品功能的规划与设计，输出清晰的需求文档、原型和交互说明，明确优先级与验收标准；"),
         QStringLiteral("协调研发、设计、测试、运营等团队，推动需求按计划高质量上线，及时识别并处理项目风险；"),
         QStringLiteral("建立产品的数据指标体系，跟踪上线后的效果，基于数据和用户反馈持续迭代优化；"),
         QStringLiteral("关注行业动态与新技术趋势，参与产品中长期路线的制定，提出有价值的创新方向。")},
        {QStringLiteral("本科及以上学历，三年以上互联网产品经验，独立负责过至少一个完整产品或核心模块；"),
         QStringLiteral("具备较强的逻辑思维和结构化表达能力，能把模糊的问题拆解为清晰可执行的方案；"),
         QStringLiteral("熟练使用 Axure、Figma 等原型工具，能够撰写规范、完整、易于理解的需求文档；"),
         QStringLiteral("具备数据分析能力，会用 SQL 或常见分析工具提取和解读数据，以数据支持产品决策；"),
         QStringLiteral("有很强的沟通协调能力和推动力，能在多方利益之间找到平衡，对结果负责。")},
        {QStringLiteral("有 ToB SaaS、工具类或 AI 相关产品经验，熟悉大模型产品的设计方法；"),
         QStringLiteral("有从零到一搭建产品并实现用户增长或商业化的成功案例；"),
         QStringLiteral("具备一定技术背景，能与研发深入讨论技术方案的可行性与成本。")});

    add("growth-operations", QStringLiteral("增长运营"), QStringLiteral("增长运营"),
        {QStringLiteral("负责产品的用户增长，围绕拉新、激活、留存、转化和推荐各环节制定增长策略并推动落地；"),
         QStringLiteral("搭建和优化投放、内容、社群、裂变等获客渠道，持续评估各渠道的获客成本与投入产出比；"),
         QStringLiteral("设计并执行增长实验，提出假设、设计方案、分析结果，把有效的做法沉淀为可复用的打法；"),
         QStringLiteral("建立增长数据看板，监控核心指标的变化，及时发现问题并与产品、研发协同改进用户路径；"),
         QStringLiteral("策划节点营销与用户活动，负责活动的全流程执行与复盘，提升用户活跃与付费转化。")},
        {QStringLiteral("本科及以上学历，两年以上互联网增长、用户运营或市场相关工作经验；"),
         QStringLiteral("数据敏感，熟练使用 Excel、SQL 或常见分析工具，能够独立完成漏斗分析与归因分析；"),
         QStringLiteral("熟悉 A/B 实验的设计方法与统计常识，能够正确解读实验结果并给出可执行的结论；"),
         QStringLiteral("熟悉主流投放平台和内容平台的规则，了解用户生命周期管理和精细化运营的方法；"),
         QStringLiteral("有较强的执行力和学习能力，结果导向，能在快节奏的环境中同时推进多个项目。")},
        {QStringLiteral("有从零到一的增长经历，或负责过百万级用户规模产品的增长项目；"),
         QStringLiteral("有私域运营、会员体系或付费转化方面的成功案例和方法论；"),
         QStringLiteral("了解 AI 产品或职业教育、求职类产品的用户和市场特点。")});

    add("autonomous-driving-algorithm-engineer", QStringLiteral("自动驾驶算法"), QStringLiteral("自动驾驶算法工程师"),
        {QStringLiteral("负责自动驾驶感知、预测或规划控制模块的算法研发，覆盖城市道路和高速等多种典型场景；"),
         QStringLiteral("基于激光雷达、摄像头、毫米波雷达等多传感器数据，研发目标检测、跟踪与融合算法；"),
         QStringLiteral("参与数据闭环建设，分析路测与仿真中的问题案例，定位算法缺陷并给出有效的改进方案；"),
         QStringLiteral("负责算法在车端计算平台上的部署与性能优化，保证实时性、稳定性与资源占用满足要求；"),
         QStringLiteral("跟踪学术界与工业界的前沿进展，将合适的新方法引入量产方案，并撰写技术文档与专利。")},
        {QStringLiteral("硕士及以上学历，计算机、自动化、电子、数学等相关专业，两年以上相关算法研发经验；"),
         QStringLiteral("扎实的数学基础，熟悉概率统计、线性代数、最优化理论，以及卡尔曼滤波等状态估计方法；"),
         QStringLiteral("熟练掌握 C++ 和 Python，有良好的工程能力，熟悉 Linux 开发环境和 ROS 等机器人框架；"),
         QStringLiteral("熟悉深度学习框架如 PyTorch，了解 BEV 感知、Transformer 或端到端方法的原理与实践；"),
         QStringLiteral("具备良好的问题分析能力和团队合作精神，能够在真实路测中快速定位并解决问题。")},
        {QStringLiteral("有量产自动驾驶项目经验，或在 L2+ 辅助驾驶功能上有完整的落地经历；"),
         QStringLiteral("在 CVPR、ICCV、ICRA 等顶级会议发表过论文，或在相关竞赛中取得优异成绩；"),
         QStringLiteral("熟悉 CUDA、TensorRT 等模型加速技术，有嵌入式或车规级平台的部署优化经验。")});

    add("ai-application-engineer", QStringLiteral("AI 应用开发"), QStringLiteral("AI 应用开发工程师"),
        {QStringLiteral("基于大语言模型设计和开发智能助手、知识问答、内容生成等 AI 应用，负责从原型到上线的全过程；"),
         QStringLiteral("设计检索增强生成方案，负责文档解析、切分、向量化与召回排序，持续提升回答的准确性与可信度；"),
         QStringLiteral("编写和迭代提示词，设计智能体的工具调用与多步推理流程，处理复杂任务的编排与异常兜底；"),
         QStringLiteral("建立模型效果评测体系，构建评测数据集，跟踪质量、延迟与成本指标，推动效果持续优化；"),
         QStringLiteral("与产品和后端团队紧密协作，将 AI 能力封装为稳定可靠的服务接口，保障线上服务的稳定运行。")},
        {QStringLiteral("本科及以上学历，计算机或相关专业，两年以上软件开发经验，其中一年以上大模型应用开发经验；"),
         QStringLiteral("熟练掌握 Python，熟悉常见的 Web 框架与异步编程，具备良好的代码质量意识和工程能力；"),
         QStringLiteral("熟悉主流大模型的接口与能力边界，了解 LangChain、LlamaIndex 等应用框架的原理与使用；"),
         QStringLiteral("熟悉向量数据库和检索技术，了解嵌入模型、重排序模型以及混合检索的常见做法；"),
         QStringLiteral("对 AI 技术有热情，学习能力强，能快速把新的模型能力转化为解决实际问题的产品功能。")},
        {QStringLiteral("有模型微调、蒸馏或私有化部署的实践经验，熟悉 vLLM 等推理加速框架；"),
         QStringLiteral("有多模态应用、语音交互或智能体产品的上线经验，了解相关评测方法；"),
         QStringLiteral("在 GitHub 上有高质量的 AI 相关开源项目，或有持续的技术写作与分享。")});
    return presets;
}

} // namespace

const QList<OnboardingJdPreset> &onboardingJdPresets()
{
    static const QList<OnboardingJdPreset> presets = makePresets();
    return presets;
}

std::optional<OnboardingJdPreset> onboardingJdPresetById(const std::optional<QString> &id)
{
    if (!id) {
        return std::nullopt;
    }
    for (const OnboardingJdPreset &preset : onboardingJdPresets()) {
        if (preset.id == *id) {
            return preset;
        }
    }
    return std::nullopt;
}

} // namespace vq
