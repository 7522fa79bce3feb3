// The user menu's forms: bug reports by mail, gift codes and referral codes, and the referral bonus.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

#include "accounts/email_address.h"
#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "engine/continuation.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/menu_controls.h"
#include "progress/notices.h"

namespace vortello {

namespace {

// The longest code that CheckInjection lets through, counted in bytes: 24 passes, 25 is refused.
// Gift codes and referral codes both go through that check, so any new code must fit this limit.
constexpr std::size_t kMaxCodeLength = 24;
constexpr const char* kBugSubject = "Vortello: Bug report";

// Looks only at the direct children of the button's parent, and the first child with the name
// decides, even if it carries no InputField. A null button or one without a parent gives null,
// which TextOf and Clear accept, so callers need no check of their own.
engine::InputField* FieldNextTo(engine::GameObject* button, std::string_view name) {
    if (button == nullptr || button->Parent() == nullptr) return nullptr;
    for (engine::GameObject* sibling : button->Parent()->Children())
        if (sibling->Name() == name) return sibling->GetComponent<engine::InputField>();
    return nullptr;
}

// A missing field reads as empty text and so takes the same path as a field left blank. The result
// is a copy, so clearing the field later does not change it.
std::string TextOf(const engine::InputField* field) {
    return field != nullptr ? field->text : "";
}

void Clear(engine::InputField* field) {
    if (field != nullptr) field->text.clear();
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can hold for bytes above 127. The word may stand anywhere in the text:
// "lastupdate9" contains "UPDATE".
bool ContainsIgnoringCase(const std::string& text, std::string_view word) {
    const auto found = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
    return found != text.end();
}

// Plain ranges rather than std::isalnum, whose answer depends on the locale. The bytes of an
// accented letter in UTF-8 fall outside all three ranges, so such a letter is refused.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The deployment checks the setting; a port that still does not read is the submission port.
int PortOf(const std::string& setting) {
    // The whole setting must be one positive number: "465" gives 465, while "", "465x", "0", "-5"
    // and a number too large for an int all give 587. Comparing `end` with the end of the text is
    // what rejects trailing characters.
    int port = 0;
    const auto [end, error] = std::from_chars(setting.data(), setting.data() + setting.size(), port);
    return error == std::errc() && end == setting.data() + setting.size() && port > 0 ? port : 587;
}

}  // namespace

// Bug report ----------------------------------------------------------------------------------------

void User::SendBug(engine::GameObject* button) {
    emailInputField = FieldNextTo(button, "EmailInputField");
    bugInputField = FieldNextTo(button, "InputField");
    CloudVariables* progress = CloudVariables::instance;
    Notices* menu = Notices::instance;
    if (progress == nullptr) return;
    // The count is tested before it is lowered. With 1 left this press goes through and leaves 0;
    // the next press lands here, disables both fields and sends nothing.
    if (progress->emailBugTries <= 0) {
        for (engine::InputField* field : {emailInputField.Get(), bugInputField.Get()})
            if (field != nullptr) field->interactable = false;
        LogEvent("bug_send_blocked",
                 {{"userid", GetUserId()}, {"tries", std::int64_t{progress->emailBugTries}}});
        if (menu != nullptr)
            menu->ShowMessageFullText(
                "You've reached the limit for sending messages today. Please try again "
                "tomorrow. Thank you for your understanding!");
        return;
    }
    // The try is spent before the input is checked, so a report with a bad address or no
    // description costs one as well. Both ways out below call SaveLoadedProgress so that the lower
    // count is kept.
    progress->emailBugTries -= 1;
    LogEvent("bug_send", {{"userid", GetUserId()}, {"tries", std::int64_t{progress->emailBugTries}}});

    // Copies are taken before the mail is started, because OnBugMailAnswer clears the fields and
    // can run within MailBugReport itself.
    const std::string address = TextOf(emailInputField.Get());
    const std::string description = TextOf(bugInputField.Get());
    if (IsValidEmail(address) && !description.empty()) {
        MailBugReport(address, description);
        SaveLoadedProgress();
        return;
    }
    // The address is judged first: when both the address is invalid and the description is empty,
    // only the address is reported and logged as the reason.
    const bool badAddress = !IsValidEmail(address);
    const std::string reason = badAddress ? "Invalid e-mail" : "Empty description";
    LogEvent("bug_send_invalid", {{"userid", GetUserId()}, {"reason", reason}});
    if (menu != nullptr)
        menu->ShowMessageFullText(badAddress
                                      ? "Your e-mial address is incorrect"
                                      : "To help us provide a prompt and accurate response, please describe "
                                        "your issue in as much detail as possible.");
    SaveLoadedProgress();
}

bool User::IsValidEmail(const std::string& text) {
    return IsValidEmailAddress(text);
}

// Needs CloudVariables::instance to be set; SendBug has already returned if it is not. The body is
// built once and goes both into the mail and into the answer's callback, which logs it if the
// sending fails.
void User::MailBugReport(const std::string& address, const std::string& description) {
    const CloudVariables& progress = *CloudVariables::instance;
    const std::string body = "Android ID: " + progress.androidId + "\niOS ID: " + progress.iosId +
                             "\nFacebook ID: " + progress.facebookId + "\nE-mail: " + address + "\n\n" +
                             description + "\n\n" + GetLog();
    const DeploymentSettings& settings = Configuration::Deployment();
    const MailServer server{.host = settings.MAIL_SERVER,
                            .port = PortOf(settings.MAIL_SERVER_PORT),
                            .account = settings.MAIL_ACCOUNT,
                            .password = settings.MAIL_PASSWORD};
    const MailMessage message{
        .from = settings.MAIL_SENDER, .to = settings.MAIL_RECIPIENT, .subject = kBugSubject, .body = body};
    // Without a mail service the failure takes the same path as a failed sending, but within this
    // call instead of a later frame, so the player still gets a message and the event is still
    // logged.
    if (services_->mail == nullptr) {
        OnBugMailAnswer(body, Fail(FailureKind::Offline, "no mail service"));
        return;
    }
    services_->mail->Send(
        server, message, engine::ForOwner(*this, [this, body](Status sent) { OnBugMailAnswer(body, sent); }));
}

void User::OnBugMailAnswer(const std::string& body, const Status& sent) {
    Notices* menu = Notices::instance;
    // The fields are cleared only on success. After a failure the text stays in the form, so the
    // player can press again without retyping, at the cost of another try.
    if (sent.Ok()) {
        Clear(emailInputField.Get());
        Clear(bugInputField.Get());
        Info("Wiadomość została wysłana pomyślnie!");
        if (menu != nullptr) menu->ShowMessageFullText("Your bug is reported,\nplease wait for answer.");
        return;
    }
    Error("Błąd podczas wysyłania wiadomości: " + sent.Error().reason);
    LogEvent("bug_send_error",
             {{"userid", GetUserId()}, {"reason", sent.Error().reason}, {"description", body}});
    if (menu != nullptr)
        menu->ShowMessageFullText("Send bug is not possible,\nplease check your internet connection");
}

// Gift code -----------------------------------------------------------------------------------------

void User::GetGift(engine::GameObject* button) {
    giftInputFields = FieldNextTo(button, "GiftCodeInput");
    engine::GameObject* form = button != nullptr ? button->Parent() : nullptr;
    // Tested before the code is looked at, because the refusal below calls InvalidCodeCallback,
    // which takes a try.
    if (giftCheckRunning_) {
        Info("App: User: GetGift: A code is being checked");
        return;
    }
    const std::string code = TextOf(giftInputFields.Get());
    // A code refused here never reaches the cloud but costs a try, just like one the cloud does
    // not know. The empty test comes first, so an empty field logs no injection event.
    if (code.empty() || CheckInjection(code)) {
        InvalidCodeCallback(form);
        return;
    }
    FirebaseInterface* cloud = FirebaseInterface::instance;
    if (cloud == nullptr) return;
    // Raised only once there is a cloud to ask, and lowered first thing in the answer. Raising it
    // before the null check would leave it set for good and block every later gift code.
    giftCheckRunning_ = true;
    // The form travels as a handle because the answer comes in a later frame, when the object may
    // be gone. InvalidCodeCallback accepts a null form and then just leaves the buttons alone.
    cloud->CheckGiftCode(code,
                         engine::ForOwner(*this, [this, form = engine::Handle<engine::GameObject>(form)](
                                                     const FirebaseInterface::GiftAnswer& answer) {
                             giftCheckRunning_ = false;
                             OnGiftAnswer(form, answer);
                         }));
}

void User::OnGiftAnswer(engine::Handle<engine::GameObject> form, const std::map<std::string, int>& answer) {
    // A key missing from the answer counts as 0, so an empty answer falls into the invalid-code
    // branch below and costs a try.
    const auto amount = [&answer](const char* key) {
        const auto found = answer.find(key);
        return found != answer.end() ? found->second : 0;
    };
    const int coins = amount("coins");
    const int gems = amount("gems");
    const int premium = amount("premium");
    CloudVariables& progress = *CloudVariables::instance;
    Notices* menu = Notices::instance;
    // One positive amount is enough to make the code valid. For {"gems": 5, "premium": 7} the gems
    // are added, the subscription is requested for 7, the premium panel is shown and the gems are
    // saved; for {"premium": 7} alone no save is started here.
    if (coins <= 0 && gems <= 0 && premium <= 0) {
        InvalidCodeCallback(form.Get());
        return;
    }
    if (coins > 0) {
        Info("App: User: GetGift: Coins");
        AddHeld(progress.coins, coins);
        progress.UpdateCoins();
        if (menu != nullptr) menu->ShowReward(coins, 0, 0);
    }
    if (gems > 0) {
        Info("App: User: GetGift: Gems");
        AddHeld(progress.gems, gems);
        progress.UpdateGems();
        if (menu != nullptr) menu->ShowReward(0, gems, 0);
    }
    if (premium > 0) {
        Info("App: User: GetGift: Premium");
        if (FirebaseInterface::instance != nullptr)
            FirebaseInterface::instance->AddSubscription(progress.documentId, 0, premium);
    }
    LogEvent("gift_granted", {{"userid", GetUserId()},
                              {"coins", std::int64_t{coins}},
                              {"gems", std::int64_t{gems}},
                              {"premium", std::int64_t{premium}}});
    if (premium <= 0) {
        if (menu != nullptr) menu->ShowReward(coins, gems, 0);
        SaveLoadedProgress();
    } else {
        SetShown(rewardPanelPremium, true);
        // Coins or gems that came with the days are kept too.
        if (coins > 0 || gems > 0) SaveLoadedProgress();
    }
    // Reached only for a valid code; an invalid one stays in the field so that the player can
    // correct it.
    Clear(giftInputFields.Get());
}

// Shared by codes refused on the device and codes the cloud gave nothing for, so both cost one
// try. Going from 1 to 0 logs the blocked event as well and swaps SendButton for TryAgain on the
// form.
void User::InvalidCodeCallback(engine::GameObject* form) {
    CloudVariables& progress = *CloudVariables::instance;
    progress.giftTries -= 1;
    LogEvent("gift_invalid", {{"userid", GetUserId()}, {"tries", std::int64_t{progress.giftTries}}});
    if (progress.giftTries <= 0) {
        LogEvent("gift_invalid_blocked",
                 {{"userid", GetUserId()}, {"tries", std::int64_t{progress.giftTries}}});
        if (form != nullptr) {
            SetShown(form->FindChild("SendButton"), false);
            SetShown(form->FindChild("TryAgain"), true);
        }
    }
    if (Notices::instance != nullptr) Notices::instance->ShowMessageFullText("Gift code is invalid.");
    // Saves the lowered count, so that a restart does not give the try back.
    SaveLoadedProgress();
}

// Every test runs even after one has failed, so a single code can log several events: "select *"
// logs four, for the asterisk, the space, SELECT and the characters not allowed. Referral codes
// are checked here too and are logged under the same gift event name.
bool User::CheckInjection(const std::string& code) {
    bool refused = false;
    const auto test = [&](bool fails, const char* logText, const char* reason) {
        if (!fails) return;
        refused = true;
        Info(logText);
        LogEvent("gift_invalid_injection", {{"userid", GetUserId()}, {"reason", std::string(reason)}});
    };
    test(code.size() > kMaxCodeLength, "App: User: GetGift: Injection: Length", "Too long");
    test(code.find('*') != std::string::npos, "App: User: GetGift: Injection: *", "*");
    test(code.find(' ') != std::string::npos, "App: User: GetGift: Injection: Spaces", "Spaces");
    test(ContainsIgnoringCase(code, "UPDATE"), "App: User: GetGift: Injection: UPDATE", "UPDATE");
    test(ContainsIgnoringCase(code, "SELECT"), "App: User: GetGift: Injection: SELECT", "SELECT");
    // std::all_of is true for an empty range, so the empty code needs its own test to be refused.
    test(code.empty() || !std::all_of(code.begin(), code.end(), IsAsciiLetterOrDigit),
         "App: User: GetGift: Injection: Not allowed characters", "Not allowed characters");
    return refused;
}

// Referral code -------------------------------------------------------------------------------------

void User::GetRefferedBy(engine::GameObject* button) {
    engine::InputField* field = FieldNextTo(button, "InputField");
    const std::string code = TextOf(field);
    Notices* menu = Notices::instance;
    // A player's own code would pay its owner for bringing themselves.
    const bool ownCode =
        CloudVariables::instance != nullptr && code == CloudVariables::instance->refferalCode;
    // Unlike an invalid gift code, a refused referral code costs no try. The tests run left to
    // right, so an empty code is refused without logging an injection event.
    if (code.empty() || CheckInjection(code) || ownCode) {
        if (menu != nullptr) menu->ShowMessageFullText("Refferal code is invalid.");
        return;
    }
    if (refferalCheckRunning_) {
        Info("App: User: Refferal: A code is being checked");
        return;
    }
    FirebaseInterface* cloud = FirebaseInterface::instance;
    if (cloud == nullptr) return;
    refferalCheckRunning_ = true;
    cloud->SetPlayerRefferedBy(
        code, engine::ForOwner(*this, [this, code, field = engine::Handle<engine::InputField>(field)](
                                          const FirebaseInterface::RefferalAnswer& answer) {
            refferalCheckRunning_ = false;
            const auto success = answer.find("success");
            // An empty or missing "success" is the accepted case, in which the field is cleared.
            // Otherwise the code stays for the player to correct.
            if (success == answer.end() || success->second.empty()) Clear(field.Get());
            OnRefferalAnswer(code, answer);
        }));
}

void User::OnRefferalAnswer(const std::string& code, const std::map<std::string, std::string>& answer) {
    const auto text = [&answer](const char* key) {
        const auto found = answer.find(key);
        return found != answer.end() ? found->second : std::string();
    };
    Notices* menu = Notices::instance;
    // Here "success" carries the title of a message to show, not a yes: a non-empty text ends the
    // operation with that message, and the steps below run only when it is empty or absent.
    if (!text("success").empty()) {
        if (menu != nullptr) menu->ShowMessage(text("success"), text("description"));
        return;
    }
    Info("App: User: Refferal: Add refferal");
    if (menu != nullptr)
        menu->ShowMessage("Success!", "Now prove your skills – pass 500 walls and the reward is yours!");
    const std::string name = GetUserName();
    const std::string title = name.empty() ? "Your friend did it!" : "Your friend " + name + " did it!";
    if (FirebaseInterface::instance != nullptr)
        FirebaseInterface::instance->SendNotificationToRefferalOwner(
            code, title, "They used your referral code. Once they pass 500 walls, reward will be yours!");
    if (MenuControls::instance != nullptr) MenuControls::instance->HideRefferalInput();
    // Set before the save is started so that the written record can carry it. The cloud's
    // acceptance alone does not close the form in the player's progress.
    CloudVariables::instance->refferalClosed = 1;
    LoadSaveGameSQL(true);
}

// Closes the referral form in the same way as an accepted code, but asks the cloud for nothing and
// notifies no one.
void User::DoNotUseRefferal() {
    if (CloudVariables::instance == nullptr) return;
    CloudVariables::instance->refferalClosed = 1;
    if (MenuControls::instance != nullptr) MenuControls::instance->HideRefferalInput();
    LoadSaveGameSQL(true);
}

// Pays on each call without checking whether the bonus is due, so the caller must decide that and
// call it once. CloudVariables::instance must be set. The player's coins and gems are added before
// the save is started, so that it can include them.
void User::GiveRefferalBonus() {
    CloudVariables& progress = *CloudVariables::instance;
    LogEvent("refferal_bonus_received", {{"userid", GetUserId()}});
    AddHeld(progress.coins, Configuration::refferalCoins);
    progress.UpdateCoins();
    AddHeld(progress.gems, Configuration::refferalGems);
    progress.UpdateGems();
    SaveLoadedProgress();
    if (Notices::instance != nullptr)
        Notices::instance->ShowReward(Configuration::refferalCoins, Configuration::refferalGems, 0);
    if (FirebaseInterface::instance != nullptr)
        FirebaseInterface::instance->AddRefferalBonus(progress.refferedBy, Configuration::refferalCoins,
                                                      Configuration::refferalGems);
}

// Shared --------------------------------------------------------------------------------------------

void User::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) const {
    // Analytics is optional: without the service events are dropped, and callers need no check.
    if (services_->analytics != nullptr) services_->analytics->LogEvent(name, parameters);
}

void User::ListFormMethods(engine::MethodList& methods) {
    // The forms' operations take the pressed button by its path.
    const auto byButton = [this](void (User::*operation)(engine::GameObject*)) {
        return [this, operation](const engine::FieldArray& args) {
            if (const std::string* path = args[0].AsString()) (this->*operation)(World().Find(*path));
            return std::optional<engine::FieldValue>{};
        };
    };
    methods.AddWithArguments("SendBug", 1, byButton(&User::SendBug));
    methods.AddWithArguments("GetGift", 1, byButton(&User::GetGift));
    methods.AddWithArguments("GetRefferedBy", 1, byButton(&User::GetRefferedBy));
    methods.Add("DoNotUseRefferal", [this] { DoNotUseRefferal(); });
    methods.Add("GiveRefferalBonus", [this] { GiveRefferalBonus(); });
    // Text that is missing or of another type answers false here and true in CheckInjection below,
    // so in both cases a wrong argument counts as refused.
    methods.AddWithArguments("IsValidEmail", 1, [](const engine::FieldArray& args) {
        const std::string* text = args[0].AsString();
        return std::optional<engine::FieldValue>(engine::FieldValue(text != nullptr && IsValidEmail(*text)));
    });
    methods.AddWithArguments("CheckInjection", 1, [this](const engine::FieldArray& args) {
        const std::string* text = args[0].AsString();
        return std::optional<engine::FieldValue>(
            engine::FieldValue(text == nullptr || CheckInjection(*text)));
    });
}

}  // namespace vortello
