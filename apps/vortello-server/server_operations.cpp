// The API's operations: each runs the game's own cloud class on the server's store, so a client asks
// for a grant and never writes the money documents itself.
#include <limits>

#include "documents/cloud_schema.h"
#include "platform/date_text.h"
#include "progress/configuration.h"
#include "request_decoder.h"
#include "server_api.h"
#include "server_reply.h"

namespace vortello::server {

namespace {

constexpr int kMostAmount = std::numeric_limits<std::int32_t>::max();
constexpr int kMostSeason = 9999;
constexpr std::size_t kMostId = 128;
// A boost a game may ask for itself: no longer than a year, at most ten times the coins or gems.
constexpr int kMostBoostMonths = 12;
constexpr int kMostBoostDays = 31;
constexpr int kMostBoostFactor = 10;

// Length and digits are checked before std::stoi, so it meets no sign, space or overflow and
// cannot throw. "0012" gives 12; "", "-1" and "12345" give nullopt.
std::optional<int> SeasonOf(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int season = std::stoi(text);
    return season <= kMostSeason ? std::optional(season) : std::nullopt;
}

// Absent, empty, longer than kMostId and containing '/' all give nullopt, so a caller has one test
// for an id it can use and one answer when there is none. "a/b" is refused because a slash
// separates the parts of a path.
std::optional<std::string> IdAt(const DocumentJson& json, const char* key) {
    std::optional<std::string> id = TextAt(json, key);
    if (!id || id->empty() || id->size() > kMostId || id->find('/') != std::string::npos) return std::nullopt;
    return id;
}

// CollectPresents reports through two callbacks, but Call carries a single answer, so this holds
// either outcome. When `read` is an error, `presents` is empty and means nothing.
struct Collected {
    Status read = Status(Done{});
    std::vector<Grants::Present> presents;
};

DocumentJson PresentsJson(const std::vector<Grants::Present>& presents) {
    DocumentJson list = DocumentJson::array();
    for (const Grants::Present& present : presents) {
        DocumentJson item{{"id", present.id}, {"coins", present.coins}, {"gems", present.gems},
                          {"collected", present.collected}};
        // The key is left out, not sent as null, when the present has no confirmation number.
        if (present.confirmationNumber) item["confirmationNumber"] = *present.confirmationNumber;
        list.push_back(std::move(item));
    }
    return list;
}

}  // namespace

// The operator passes without a trip to the loop. For a player the right is looked up on the loop,
// and no answer in time counts as no right. It waits for the loop, so work running on the loop
// must not call it: it would hold up the very thread it waits for.
bool ServerApi::IsAdmin(const Caller& caller) {
    if (caller.isOperator) return true;
    // The player is captured by copy, as are the values in the other calls here. Call may give up
    // while the work is still queued, and a reference to this request's data would then dangle.
    const std::optional<bool> held =
        loop_.Call<bool>([this, player = caller.player](auto done) { rights_.CheckAdmin(player, done); });
    return held.value_or(false);
}

ServerApi::Reply ServerApi::CollectPresents(const Caller& caller) {
    if (caller.isOperator) return Reply::Error(400, "the operator collects no presents");
    const std::optional<Collected> answer = loop_.Call<Collected>([this, player = caller.player](auto done) {
        // Both callbacks lead to the same `done`, which may run only once, since it sets a
        // promise. If neither ran, the request would wait out the full 30 seconds.
        grants_.CollectPresents(
            player, [done](const std::vector<Grants::Present>& presents) { done({Status(Done{}), presents}); },
            [done](Status read) { done({read, {}}); });
    });
    // Two failures are told apart: an empty optional means no answer came in time, while an error
    // in `read` is the store's own and is translated by Reply::Of.
    if (!answer) return Reply::Error(503, "the database cannot be reached");
    if (!answer->read.Ok()) return Reply::Of(answer->read.Error());
    return {200, {{"presents", PresentsJson(answer->presents)}}};
}

ServerApi::Reply ServerApi::GivePresent(const Caller& caller, const std::string& text) {
    Body body = ReadBody(text, {"player", "coins", "gems", "confirmationNumber"});
    if (!body.json) return Reply::Error(400, body.problem);
    const std::optional<std::string> player = IdAt(*body.json, "player");
    const std::optional<int> coins = NumberAt(*body.json, "coins", 0, kMostAmount, 0);
    const std::optional<int> gems = NumberAt(*body.json, "gems", 0, kMostAmount, 0);
    const std::optional<int> confirmation = NumberAt(*body.json, "confirmationNumber", 0, kMostAmount, 0);
    if (!player || !coins || !gems || !confirmation) {
        return Reply::Error(400, "a present is {\"player\": id, \"coins\", \"gems\", \"confirmationNumber\": whole numbers >= 0}");
    }
    // The right is checked after the body, so a malformed request gets its 400 without a lookup on
    // the loop, and the refusal can name the player.
    if (!IsAdmin(caller)) return Refuse(caller, "a present for " + *player + " (no administrator right)");
    const std::optional<Status> added = loop_.Call<Status>([this, player = *player, coins = *coins, gems = *gems,
                                                        confirmation = *confirmation](auto done) {
        grants_.AddPresent(player, coins, gems, confirmation, [done] { done(Status(Done{})); }, done);
    });
    // Running out of patience does not cancel the posted work, so after this 503 the present may
    // still be added.
    if (!added) return Reply::Error(503, "the database cannot be reached");
    if (!added->Ok()) return Reply::Of(added->Error());
    log_.Info("Server: present for " + *player + " by " + caller.Name());
    return {200, DocumentJson::object()};
}

ServerApi::Reply ServerApi::GrantBoost(const Caller& caller, const std::string& text) {
    Body body = ReadBody(text, {"kind", "months", "days", "factor", "record"});
    if (!body.json) return Reply::Error(400, body.problem);
    const std::optional<std::string> kindName = TextAt(*body.json, "kind");
    const std::optional<int> months = NumberAt(*body.json, "months", 0, kMostBoostMonths, 0);
    const std::optional<int> days = NumberAt(*body.json, "days", 0, kMostBoostDays, 0);
    // A missing kind compares unequal to any text, so `premium` is false here and the `!kindName`
    // test below turns the request away.
    const bool premium = kindName == "premium";
    // The range depends on the kind. Premium allows only 0 and falls back to it, so {"kind":
    // "premium", "days": 7} passes; coins and gems need 1 to 10 and have no fallback, so {"kind":
    // "coins", "days": 7} is refused for want of a factor.
    const std::optional<int> factor = NumberAt(*body.json, "factor", premium ? 0 : 1, premium ? 0 : kMostBoostFactor,
                                               premium ? std::optional(0) : std::nullopt);
    // The optionals are tested before the sum reads them. A boost needs some length: 0 months with
    // 3 days passes, 0 with 0 does not.
    if (!kindName || (!premium && kindName != "coins" && kindName != "gems") || !months || !days || !factor ||
        *months + *days == 0) {
        return Reply::Error(400, "a boost is {\"kind\": \"premium\", \"coins\" or \"gems\", \"months\" up to 12, "
                                 "\"days\" up to 31, \"factor\" 1 to 10 but none for premium}");
    }
    // A game boosts only its own record; the operator names the record.
    std::optional<std::string> record = caller.isOperator ? IdAt(*body.json, "record") : RecordOf(caller.player);
    if (caller.isOperator && !record) return Reply::Error(400, "\"record\" must name the record to boost");
    // A player naming a record is refused even if it is its own. This comes before the test for a
    // missing record, so the log shows the attempt itself.
    if (!caller.isOperator && body.json->contains("record")) return Refuse(caller, "a boost for a record named");
    if (!record) return Refuse(caller, "a boost (no record)");
    const Grants::BoostKind kind = premium ? Grants::BoostKind::Premium
                                   : kindName == "coins" ? Grants::BoostKind::Coins
                                                         : Grants::BoostKind::Gems;
    const std::optional<Grants::BoostGrant> grant = loop_.Call<Grants::BoostGrant>(
        [this, kind, record = *record, months = *months, days = *days, factor = *factor](auto done) {
            grants_.GrantBoost(kind, record, months, days, factor, done);
        });
    if (!grant) return Reply::Error(503, "the database cannot be reached");
    // Every outcome but Granted gets the same 503, so a client learns only that no boost was
    // given.
    if (grant->outcome != Grants::BoostGrant::Outcome::Granted) return Reply::Error(503, "the boost was not written");
    return {200, {{"end", FormatDateText(grant->end)}}};
}

ServerApi::Reply ServerApi::ClaimRefferalCode(const Caller& caller) {
    if (caller.isOperator) return Reply::Error(400, "the operator has no referral code");
    const auto claimed = loop_.Call<std::optional<std::string>>(
        [this, player = caller.player](auto done) { referrals_.ClaimCode(player, done); });
    // The outer optional is empty when no answer came in time, the inner one when ClaimCode gave
    // no code. The outer must be tested first.
    if (!claimed || !*claimed) return Reply::Error(503, "no code could be stored");
    return {200, {{"code", **claimed}}};
}

ServerApi::Reply ServerApi::UseRefferalCode(const Caller& caller, const std::string& text) {
    if (caller.isOperator) return Reply::Error(400, "the operator uses no referral code");
    Body body = ReadBody(text, {"code"});
    if (!body.json) return Reply::Error(400, body.problem);
    const std::optional<std::string> code = IdAt(*body.json, "code");
    if (!code) return Reply::Error(400, "\"code\" must be a text of 1 to 128 characters");
    const std::optional<std::string> record = RecordOf(caller.player);
    if (!record) return Refuse(caller, "using a referral code (no record)");
    // UseCode's callback gives two values and Call takes one answer, so they travel together.
    struct Used {
        schema::RefferalAnswer answer;
        bool marked = false;
    };
    const std::optional<Used> used = loop_.Call<Used>([this, code = *code, player = caller.player, record = *record](auto done) {
        referrals_.UseCode(code, player, record,
                           [done](const schema::RefferalAnswer& answer, bool marked) { done({answer, marked}); });
    });
    if (!used) return Reply::Error(503, "the database cannot be reached");
    // A code that was not accepted still answers 200; the client must look at "success", not the
    // status.
    return {200, {{"success", used->answer.success}, {"description", used->answer.description}, {"marked", used->marked}}};
}

// The bonus is the game's fixed amount, for the code the caller's own record names as its inviter:
// a client can neither choose the amount nor pay a code it was not brought by.
ServerApi::Reply ServerApi::AddRefferalBonus(const Caller& caller, const std::string& text) {
    if (caller.isOperator) return Reply::Error(400, "the operator was referred by nobody");
    Body body = ReadBody(text, {"code"});
    if (!body.json) return Reply::Error(400, body.problem);
    const std::optional<std::string> code = IdAt(*body.json, "code");
    if (!code) return Reply::Error(400, "\"code\" must be a text of 1 to 128 characters");
    const std::optional<std::string> record = RecordOf(caller.player);
    if (!record) return Refuse(caller, "a referral bonus (no record)");
    Result<DocumentSnapshot> own = Get({schema::kUsers, *record});
    if (!own.Ok()) return Reply::Of(own.Error());
    // `named` points into `own`, so `own` must outlive it. Null means the record gives no inviter
    // to compare, which is refused like a different code: a record naming "A" gets nothing for
    // "B".
    const std::string* named = FieldAs<std::string>(own.Value().document.fields, schema::user::kRefferedBy);
    if (named == nullptr || *named != *code) return Refuse(caller, "a referral bonus for a code its record does not name");
    const std::optional<Status> made = loop_.Call<Status>([this, code = *code, player = caller.player](auto done) {
        referrals_.AddBonus(code, player, Configuration::refferalCoins, Configuration::refferalGems,
                            [done](const std::string&) { done(Status(Done{})); }, done);
    });
    if (!made) return Reply::Error(503, "the database cannot be reached");
    if (made->Ok()) return {200, {{"granted", true}}};
    // These two kinds mean the bonus was turned down, not that the store failed, so the client
    // gets a plain "granted": false. Other errors go through Reply::Of.
    if (made->Error().kind == FailureKind::Conflict || made->Error().kind == FailureKind::Refused) {
        return {200, {{"granted", false}}};
    }
    return Reply::Of(made->Error());
}

ServerApi::Reply ServerApi::ApproveForSeason(const Caller& caller, const std::string& seasonText, const std::string& text) {
    Body body = ReadBody(text, {"player", "approved"});
    if (!body.json) return Reply::Error(400, body.problem);
    const std::optional<int> season = SeasonOf(seasonText);
    const std::optional<std::string> player = IdAt(*body.json, "player");
    const auto approved = body.json->find("approved");
    // The test against end() must precede is_boolean(), as the end iterator cannot be
    // dereferenced. A text such as "true" is not a boolean and is refused.
    if (!season || !player || approved == body.json->end() || !approved->is_boolean()) {
        return Reply::Error(400, "an approval is {\"player\": id, \"approved\": true or false} for a season 0 to 9999");
    }
    if (!IsAdmin(caller)) return Refuse(caller, "a season approval (no administrator right)");
    const bool accept = approved->get<bool>();
    const std::optional<Status> written = loop_.Call<Status>([this, accept, season = *season, player = *player](auto done) {
        // Each branch must pass `done` on, or the request would wait until its patience ran out.
        if (accept) {
            approvals_.Accept(season, player, done);
        } else {
            approvals_.Withdraw(season, player, done);
        }
    });
    if (!written) return Reply::Error(503, "the database cannot be reached");
    if (!written->Ok()) return Reply::Of(written->Error());
    return {200, DocumentJson::object()};
}

ServerApi::Reply ServerApi::ReadRanking(const Caller&, const std::string& seasonText) {
    const std::optional<int> season = SeasonOf(seasonText);
    if (!season) return Reply::Error(400, "a season is a whole number from 0 to 9999");
    const std::optional<Rankings::Answer> answer = loop_.Call<Rankings::Answer>(
        [this, index = *season](auto done) {
            // The answer arrives by non-const reference and is moved out, which saves copying the
            // ranking text; the caller's object is left emptied or unspecified afterwards.
            rankings_.Read(index, [done](int, Rankings::Answer& read) { done(std::move(read)); });
        });
    if (!answer) return Reply::Error(503, "the database cannot be reached");
    // A failure the read reports goes out in "failure" with status 200; the 503 above is only for
    // no answer in time.
    return {200, {{"text", answer->text}, {"failure", answer->failure}}};
}

}  // namespace vortello::server
