.pragma library

// The worded message of a failed prompt save, by the failure key of the settings bridge.
function text(failure, zh) {
    switch (failure) {
    case "emptyName": return zh ? "请输入提示词名称" : "Enter a prompt name"
    case "nameTooLong": return zh ? "名称最多 32 个字符" : "Names can be up to 32 characters"
    case "emptyDescription": return zh ? "请输入提示词内容" : "Enter prompt content"
    case "descriptionTooLong": return zh ? "内容最多 500 个字符" : "Prompt content can be up to 500 characters"
    default: return zh ? "提示词保存失败，请重试" : "Failed to save the prompt. Try again."
    }
}
