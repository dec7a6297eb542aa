#pragma once

// A realistic streamed preview: the JSON of a resume as the service generates it, inside a code
// fence, with Chinese text, escapes and a character outside the basic plane.

#include <QString>

namespace vq::test {

inline QString resumeImportPreviewFixture(int minimumLength = 20 * 1024)
{
    QString text = QStringLiteral("```json\n{\n  \"personal_info\": {\"name\": \"张伟\", \"phone\": \"138 0000 0000\", "
                                  "\"email\": \"zhang.wei@example.com\", \"other\": \"上海 · 可随时到岗\"},\n"
                                  "  \"summary\": \"八年后端开发经验，熟悉分布式系统与高并发服务。\\n擅长性能调优 \\u2014 和团队协作 😀。\",\n"
                                  "  \"skills\": [\"Go\", \"C++\", \"Kubernetes\", \"PostgreSQL\", \"Redis\", \"Kafka\"],\n"
                                  "  \"professional_experience\": [");
    int index = 0;
    while (text.size() < minimumLength) {
        if (index > 0) {
            text += QStringLiteral(",");
        }
        text += QStringLiteral("\n    {\"company\": \"星河科技有限公司 %1\", \"position\": \"高级后端工程师\", \"duration\": \"2019.03 - 2024.06\", "
                               "\"location\": \"上海\", \"description\": \"负责订单系统的重构，将平均延迟从 120ms 降到 35ms；"
                               "设计并实现了基于 Kafka 的异步结算流水线，日处理 2000 万条消息。\\t带领 6 人小组完成迁移。\"}")
                    .arg(index);
        ++index;
    }
    text += QStringLiteral("\n  ],\n  \"education\": [{\"institution\": \"复旦大学\", \"degree_program\": \"计算机科学 硕士\", "
                           "\"duration\": \"2013 - 2016\", \"location\": \"上海\", \"description\": \"\"}],\n"
                           "  \"projects\": [{\"name\": \"实时风控平台\", \"role\": \"技术负责人\", \"duration\": \"2022\", "
                           "\"location\": \"\", \"description\": \"规则引擎与特征服务\"}],\n"
                           "  \"custom_sections\": [{\"section_title\": \"语言\", \"section_content\": \"英语 CET-6\"}]\n}\n```");
    return text;
}

} // namespace vq::test
