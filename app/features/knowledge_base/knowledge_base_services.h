#pragma once

namespace vq {

class ServiceRegistry;

// Declares the knowledge-base services: the write-my-answer presenter (WriteMyAnswerPresenter),
// which Home asks to open the view for a likely question. App-lifetime, made on first use.
void registerKnowledgeBaseServices(ServiceRegistry &registry);

} // namespace vq
