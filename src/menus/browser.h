#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// Opens the game's three web pages (its website, its shop and its fan page) in the device's browser.
// The addresses are empty until the dispatcher copies them from the remote game variables, once
// the player is ready; a press before that is logged and counted but opens nothing.
class Browser : public engine::ComponentOf<Browser>, public engine::SharedInstance<Browser> {
public:
    explicit Browser(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "Browser"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void OnDestroy() override;

    void OpenWebsiteURL();
    void OpenShopURL();
    void OpenFanpageURL();

    std::string gamePageURL;
    std::string shopPageURL;
    std::string fanPageURL;

private:
    void OpenPage(std::string_view logText, const std::string& eventType, const std::string& address);

    Services* services_ = nullptr;
};

}  // namespace vortello
