pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Resumes

// The education list of a resume on a page ("educationList" in the route's argument map).
ResumeListEditorPage {
    objectName: "education-editor-screen"
    kind: ResumeItemListEditor.Education
    listKey: "educationList"
    fields: [
        { key: "institution", icon: "school", zh: "学校", en: "School", lines: 1 },
        { key: "degreeProgram", icon: "book", zh: "学位 & 专业", en: "Degree & Major", lines: 1 },
        { key: "duration", icon: "calendar", zh: "时间", en: "Date", lines: 1 },
        { key: "location", icon: "location", zh: "地点", en: "Location", lines: 1 },
        { key: "description", icon: "article", zh: "描述", en: "Description", lines: 5 }
    ]
}
