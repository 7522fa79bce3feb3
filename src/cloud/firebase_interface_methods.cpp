/*
 * Publishes the component's operations under text names, so that callers holding only an array of
 * loosely typed values can run them. ListMethods is the entry point and fills one list through
 * three grouped helpers. A handler checks its arguments first and calls the typed member only when
 * they fit; otherwise it does nothing. A few handlers return a value at once, while results that
 * arrive later go to the log through callbacks. The handlers hold a bare pointer to the component,
 * so the list must not be called once the component is destroyed.
 */
#include "cloud/firebase_interface.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/continuation.h"
#include "engine/inspector.h"
#include "progress/checked_math.h"

namespace vortello {

// The component's methods as the inspector, scripts and the debug overlay call them.

void FirebaseInterface::ListMethods(engine::MethodList& methods) {
    methods.Add("DeleteAccount", [this] { DeleteAccount(); });
    // Texts only; anything else leaves the call without effect.
    const auto texts = [](const engine::FieldArray& args) {
        // Values that are not text are skipped here, which makes the result shorter than the
        // input. With two texts and a number, found has 2 entries against 3 arguments, so an empty
        // list comes back and the callers' test for size 3 fails.
        std::vector<std::string> found;
        for (const auto& arg : args)
            if (const std::string* text = arg.AsString()) found.push_back(*text);
        return found.size() == args.size() ? found : std::vector<std::string>{};
    };
    methods.AddWithArguments("SaveUser", 3, [this, texts](const engine::FieldArray& args) {
        // The size test also rejects a call with too few or too many texts, so t[0] to t[2] exist
        // whenever SaveUser runs.
        if (const auto t = texts(args); t.size() == 3) SaveUser(t[0], t[1], t[2]);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("NotifyPlayer", 3, [this, texts](const engine::FieldArray& args) {
        if (const auto t = texts(args); t.size() == 3) StartRoutine(NotifyPlayer(t[0], t[1], t[2]));
        return std::optional<engine::FieldValue>{};
    });
    ListGrantMethods(methods);
    ListRankingMethods(methods);
    ListAccountMethods(methods);
}

// Rankings and approvals. A ranking read's answer is logged: the inspector cannot return it.
void FirebaseInterface::ListRankingMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    using engine::TextArgument;
    // Builds the success callback for a ranking read. The name is kept as a pointer, not copied,
    // so pass a string literal or other text that outlives the pending answer.
    const auto answer = [this](const char* name) {
        return engine::ForOwner(*this, [this, name](int index, std::string data) {
            Info(std::string("App: Inspector: ") + name + ": index " + std::to_string(index) + ", " +
                 std::to_string(data.size()) + " characters");
            // The text is given away only after its length has been logged above; moved earlier,
            // the log could report the wrong size.
            FreeOnWorker(*services_->backgroundWork, std::move(data));
        });
    };
    // The counterpart for a read without a result. It writes the data text out in full, where the
    // success callback logs only its length.
    const auto empty = [this](const char* name) {
        return engine::ForOwner(*this, [this, name](int index, const std::string& data) {
            Info(std::string("App: Inspector: ") + name + ": nothing to show for index " + std::to_string(index) +
                 ": " + data);
        });
    };
    methods.AddWithArguments("SaveHighScore", 2, [this](const engine::FieldArray& args) {
        const auto score = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        // The tests on score and index ask whether a whole number was given, not whether it is
        // nonzero: a score of 0 or below passes, while an index below 0 is refused.
        if (score && index && *index >= 0) {
            // Raised before the call, so SaveHighScore already finds the flag set. This handler
            // does not lower it again.
            saveScoreInProgress = true;
            SaveHighScore(*score, *index, services_->clock->LocalNow());
        }
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("AddScore", 2, [this](const engine::FieldArray& args) {
        const auto score = IntArgument(args, 0);
        const auto index = IntArgument(args, 1);
        // Same argument rule as SaveHighScore, but the in-progress flag is left alone and no time
        // is passed.
        if (score && index && *index >= 0) AddScore(*score, *index);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("LoadScores", 1, [this, answer, empty](const engine::FieldArray& args) {
        if (const auto index = IntArgument(args, 0); index && *index >= 0)
            LoadScores(*index, answer("LoadScores"), empty("LoadScores"));
        return std::optional<engine::FieldValue>{};
    });
    // With a season index: that season's approvals, then its ranking; without: the current season's.
    methods.AddWithArguments("LoadAgreements", 0, [this, answer, empty](const engine::FieldArray& args) {
        // Only an empty array selects the current season. An argument that is negative or not a
        // whole number does not fall back to it; the call then has no effect.
        if (args.empty()) {
            LoadAgreements();
        } else if (const auto index = IntArgument(args, 0); index && *index >= 0) {
            LoadAgreements(*index, answer("LoadAgreements"), empty("LoadAgreements"));
        }
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("CheckAgreements", 1, [this](const engine::FieldArray& args) {
        const std::string* id = TextArgument(args, 0);
        // A missing or non-text id yields false rather than no value, because the null test stops
        // before CheckAgreements is reached.
        return std::optional<engine::FieldValue>(id != nullptr && CheckAgreements(*id));
    });
    methods.AddWithArguments("AcceptAgreements", 2, [this](const engine::FieldArray& args) {
        const auto index = IntArgument(args, 0);
        // The index is tested for presence before it is dereferenced, and the id pointer before it
        // is used, so the order within this condition matters.
        if (const std::string* id = TextArgument(args, 1); index && *index >= 0 && id != nullptr)
            AcceptAgreements(*index, *id);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("DeleteAgreements", 2, [this](const engine::FieldArray& args) {
        const auto index = IntArgument(args, 0);
        if (const std::string* id = TextArgument(args, 1); index && *index >= 0 && id != nullptr)
            DeleteAgreements(*index, *id);
        return std::optional<engine::FieldValue>{};
    });
}

// Start-up, account links, codes and boosts; later answers are logged.
void FirebaseInterface::ListAccountMethods(engine::MethodList& methods) {
    using engine::IntArgument;
    using engine::TextArgument;
    methods.Add("InitializeFirebase", [this] { InitializeFirebase(); });
    methods.AddWithArguments("OnTokenReceived", 1, [this](const engine::FieldArray& args) {
        if (const std::string* token = TextArgument(args, 0)) OnTokenReceived(*token);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("OnMessageReceived", 1, [this](const engine::FieldArray& args) {
        // Only the sender can be given from here; title and body are empty, so the handling runs
        // as for a message without visible text.
        if (const std::string* from = TextArgument(args, 0)) OnMessageReceived(PushMessage{.from = *from, .title = {}, .body = {}});
        return std::optional<engine::FieldValue>{};
    });
    // The look-up the game would run, described: the query itself is not a value.
    methods.AddWithArguments("LoadUser", 2, [this](const engine::FieldArray& args) {
        const std::string* id = TextArgument(args, 0);
        const auto inverse = engine::BoolArgument(args, 1);
        if (id == nullptr || !inverse) return std::optional<engine::FieldValue>{};
        // LoadUser returns its query directly, so this handler can answer at once instead of
        // logging later.
        const DocumentQuery query = LoadUser(*id, *inverse);
        engine::FieldObject conditions;
        // Only conditions that compare with text are shown; others are left out of the
        // description. The object is keyed by field, so of two text conditions on one field the
        // later would remain.
        for (const FieldEquals& condition : query.conditions)
            if (const auto* text = std::get_if<std::string>(&condition.value)) conditions[condition.field] = *text;
        return std::optional<engine::FieldValue>(
            engine::FieldObject{{"collection", query.collection}, {"conditions", std::move(conditions)}});
    });
    // Registers a method that takes two texts. The list is captured by reference and used only
    // while this function runs, whereas the registered handler owns a copy of call and can outlive
    // it.
    const auto twoTexts = [&methods](const char* name, std::function<void(const std::string&, const std::string&)> call) {
        methods.AddWithArguments(name, 2, [call](const engine::FieldArray& args) {
            const std::string* a = TextArgument(args, 0);
            if (const std::string* b = TextArgument(args, 1); a != nullptr && b != nullptr) call(*a, *b);
            return std::optional<engine::FieldValue>{};
        });
    };
    // The same wrapper for a single text; it must likewise copy call into the handler, since the
    // local lambda is gone when the method is invoked.
    const auto oneText = [&methods](const char* name, std::function<void(const std::string&)> call) {
        methods.AddWithArguments(name, 1, [call](const engine::FieldArray& args) {
            if (const std::string* a = TextArgument(args, 0)) call(*a);
            return std::optional<engine::FieldValue>{};
        });
    };
    twoTexts("SaveFacebookCredentials", [this](const std::string& user, const std::string& id) {
        SaveFacebookCredentials(user, id);
    });
    oneText("DeleteFacebookCredentials", [this](const std::string& id) { DeleteFacebookCredentials(id); });
    twoTexts("SaveAppleCredentials", [this](const std::string& user, const std::string& id) {
        SaveAppleCredentials(user, id);
    });
    oneText("DeleteAppleCredentials", [this](const std::string& id) { DeleteAppleCredentials(id); });
    methods.Add("PrepareRefferalCode", [this] { PrepareRefferalCode(); });
    methods.AddWithArguments("GenerateCode", 1, [this](const engine::FieldArray& args) {
        const auto length = IntArgument(args, 0);
        // Lengths from 0 to 64 are passed on. A length of 65, a negative one or a non-number
        // returns no value and generates nothing.
        if (!length || *length < 0 || *length > 64) return std::optional<engine::FieldValue>{};
        return std::optional<engine::FieldValue>(GenerateCode(*length));
    });
    // Takes the check as a member pointer, so one wrapper serves the three boost checks and
    // differs only in the logged name. It works only for members with exactly this signature.
    const auto boost = [this, oneText](const char* name, void (FirebaseInterface::*check)(const std::string&, BoostCallback)) {
        oneText(name, [this, name, check](const std::string& documentId) {
            (this->*check)(documentId, engine::ForOwner(*this, [this, name](bool runs) {
                Info(std::string("App: Inspector: ") + name + ": " + (runs ? "runs" : "does not run"));
            }));
        });
    };
    boost("CheckSubscription", &FirebaseInterface::CheckSubscription);
    boost("CheckCoinsSubscription", &FirebaseInterface::CheckCoinsSubscription);
    boost("CheckGemsSubscription", &FirebaseInterface::CheckGemsSubscription);
    methods.AddWithArguments("SetPlayerUsage", 3, [this](const engine::FieldArray& args) {
        const std::string* user = TextArgument(args, 0);
        const std::string* code = TextArgument(args, 1);
        // Passed on unchanged, with no range test beyond being a whole number; zero is a valid
        // count here and must not be mistaken for a missing argument.
        const auto usesRead = IntArgument(args, 2);
        if (user == nullptr || code == nullptr || !usesRead) return std::optional<engine::FieldValue>{};
        SetPlayerUsage(*user, *code, *usesRead, engine::ForOwner(*this, [this](Status done) {
            Info(std::string("App: Inspector: SetPlayerUsage: ") + (done.Ok() ? "recorded" : "not recorded"));
        }));
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("SendNotificationToRefferalOwner", 3, [this](const engine::FieldArray& args) {
        const std::string* code = TextArgument(args, 0);
        const std::string* title = TextArgument(args, 1);
        // All three texts must be present. The last is declared inside the condition, so it is
        // tested together with the two read before it.
        if (const std::string* message = TextArgument(args, 2); code != nullptr && title != nullptr && message != nullptr)
            SendNotificationToRefferalOwner(*code, *title, *message);
        return std::optional<engine::FieldValue>{};
    });
    oneText("CheckTestersRights", [this](const std::string& id) { CheckTestersRights(id); });
}

// The grants for scripts and the debug overlay: a text, then whole numbers. Answers that come later
// are logged, as the inspector cannot return them.
void FirebaseInterface::ListGrantMethods(engine::MethodList& methods) {
    // The common argument shape of the grants: one leading text and any number of integers after
    // it.
    struct Arguments {
        std::string text;
        std::vector<int> numbers = {};
    };
    const auto read = [](const engine::FieldArray& args) -> std::optional<Arguments> {
        // The emptiness test comes first because args[0] does not exist in an empty array.
        const std::string* text = args.empty() ? nullptr : args[0].AsString();
        if (text == nullptr) return std::nullopt;
        Arguments given{.text = *text, .numbers = {}};
        for (std::size_t i = 1; i < args.size(); ++i) {
            const auto number = args[i].AsInteger();
            // The range is tested before the cast below, so a value too large for int rejects the
            // whole call instead of being changed by narrowing.
            if (!number || *number < kIntMin || *number > kIntMax) return std::nullopt;
            given.numbers.push_back(static_cast<int>(*number));
        }
        return given;
    };
    // Registers one grant. The numbers parameter counts only the integers, so the registered count
    // is one higher: AddSubscription passes 2 and is listed with 3.
    const auto add = [&methods, read](const char* name, std::size_t numbers,
                                            std::function<void(const Arguments&)> call) {
        methods.AddWithArguments(name, static_cast<int>(numbers + 1),
                                 [read, numbers, call](const engine::FieldArray& args) {
                                     const auto given = read(args);
                                     // The exact count is what lets the handlers below index
                                     // a.numbers without a check of their own. If a handler uses
                                     // another element, raise its count in the add call too.
                                     if (given && given->numbers.size() == numbers) call(*given);
                                     return std::optional<engine::FieldValue>{};
                                 });
    };
    add("CheckGiftCode", 0, [this](const Arguments& a) {
        // The answer is read with at(), so it must hold all four keys even when no gift was found;
        // a missing key would throw.
        CheckGiftCode(a.text, [this](const GiftAnswer& answer) {
            Info("App: Inspector: CheckGiftCode: found " + std::to_string(answer.at("found")) + ", coins " +
                 std::to_string(answer.at("coins")) + ", gems " + std::to_string(answer.at("gems")) +
                 ", premium " + std::to_string(answer.at("premium")));
        });
    });
    add("AddSubscription", 2, [this](const Arguments& a) { AddSubscription(a.text, a.numbers[0], a.numbers[1]); });
    add("AddCoinsGemsSubscription", 4, [this](const Arguments& a) {
        AddCoinsGemsSubscription(a.text, a.numbers[0], a.numbers[1], a.numbers[2], a.numbers[3]);
    });
    add("AddPresent", 3, [this](const Arguments& a) { AddPresent(a.text, a.numbers[0], a.numbers[1], a.numbers[2]); });
    add("checkPresents", 0, [this](const Arguments& a) { checkPresents(a.text); });
    add("SetPlayerRefferedBy", 0, [this](const Arguments& a) {
        // Both keys must be present in the answer here as well, on success and on refusal alike.
        SetPlayerRefferedBy(a.text, [this](const RefferalAnswer& answer) {
            Info("App: Inspector: SetPlayerRefferedBy: success \"" + answer.at("success") + "\", description \"" +
                 answer.at("description") + "\"");
        });
    });
    add("AddRefferalBonus", 2, [this](const Arguments& a) { AddRefferalBonus(a.text, a.numbers[0], a.numbers[1]); });
    add("CheckAdminRights", 0, [this](const Arguments& a) { CheckAdminRights(a.text); });
}

}  // namespace vortello
