pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Resumes

// The experience list of a resume on a page ("experiences" in the route's argument map).
ResumeListEditorPage {
    objectName: "experience-editor-screen"
    kind: ResumeItemListEditor.Experience
    listKey: "experiences"
    fields: [
        { key: "company", icon: "building", zh: "公司", en: "Company", lines: 1 },
        { key: "position", icon: "work", zh: "职位", en: "Job Title", lines: 1 },
        { key: "duration", icon: "calendar", zh: "时间", en: "Date", lines: 1 },
        { key: "location", icon: "location", zh: "地点", en: "Location", lines: 1 },
        { key: "description", icon: "article", zh: "描述", en: "Description", lines: 5 }
    ]
}
