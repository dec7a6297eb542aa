pragma ComponentBehavior: Bound
import QtQuick
import Velmotin.Resumes

// The project list of a resume on a page ("projects" in the route's argument map).
ResumeListEditorPage {
    objectName: "project-editor-screen"
    kind: ResumeItemListEditor.Project
    listKey: "projects"
    fields: [
        { key: "name", icon: "folder", zh: "项目名称", en: "Project Name", lines: 1 },
        { key: "role", icon: "person", zh: "角色", en: "Role", lines: 1 },
        { key: "duration", icon: "calendar", zh: "时间", en: "Date", lines: 1 },
        { key: "location", icon: "location", zh: "地点", en: "Location", lines: 1 },
        { key: "description", icon: "article", zh: "描述", en: "Description", lines: 5 }
    ]
}
