/*
 * Shows the time left until a target date in up to two labels, redrawn once a second by a
 * coroutine. Each frame Update compares the target in CloudGameVariables with the one held here
 * and passes a changed one to StartCountdown, which starts the coroutine or, if one is counting,
 * only redraws. The flag counting_ ties these together: it drops when the target passes or the
 * component is disabled, and Update then starts counting again if the target is still ahead.
 */
#include "cloud/league_counter.h"

#include <cstdio>

#include "engine/field_table.h"
#include "engine/inspector.h"
#include "platform/date_text.h"
#include "progress/cloud_game_variables.h"

namespace vortello {

namespace {

std::string TwoDigits(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}

}  // namespace

LocalTime LeagueCounter::DefaultTarget() {
    return CloudGameVariables::NoCountdownTarget();
}

void LeagueCounter::DeclareFields(engine::FieldTable& fields) {
    fields.Add("timerText", timerText, engine::Required);
    fields.Add("leagueTimerText", leagueTimerText);
    fields.Add("normalGradient", normalGradient);
    fields.Add("warningGradient", warningGradient);
    fields.Add("errorGradient", errorGradient);
    fields.AddCustom("targetDate", [this] { return engine::FieldValue(FormatDateText(targetDate)); },
                     [this](const engine::FieldValue& v) {
                         // A value that is not text, or text that does not parse as a date, leaves
                         // targetDate as it was and is reported as false.
                         const std::string* text = v.AsString();
                         const auto date = text != nullptr ? ParseDateText(*text) : std::nullopt;
                         if (date) targetDate = *date;
                         return date.has_value();
                     });
}

void LeagueCounter::ListMethods(engine::MethodList& methods) {
    methods.Add("UpdateTimer", [this] { StartRoutine(UpdateTimer()); });
    // Milliseconds to the countdown text.
    methods.AddWithArguments("FormatTimeSpan", 1, [](const engine::FieldArray& args) {
        const auto span = args[0].AsInteger();
        return span ? std::optional<engine::FieldValue>(FormatTimeSpan(std::chrono::milliseconds(*span))) : std::nullopt;
    });
}


void LeagueCounter::Start() {
    ClaimInstance(this);
}

// The remote game variables may arrive, or name another season, while the screen is open.
void LeagueCounter::Update() {
    const CloudGameVariables* variables = CloudGameVariables::instance;
    if (variables != nullptr && variables->leagueCountdownTarget != targetDate) {
        // StartCountdown stores the new target, so this branch runs once for each change and not
        // on every frame.
        StartCountdown(variables->leagueCountdownTarget);
    } else if (!counting_ && targetDate > services_->clock->LocalNow()) {
        // Reached with an unchanged target, for instance when OnDisable has cleared counting_ and
        // the component runs again.
        StartCountdown(targetDate);
    }
}

void LeagueCounter::OnDisable() {
    // The object's routines end with it.
    counting_ = false;
}

void LeagueCounter::OnDestroy() {
    ReleaseInstance(this);
}

void LeagueCounter::StartCountdown(LocalTime target) {
    targetDate = target;
    // The running routine reads targetDate afresh on each pass, so a new target needs no second
    // routine. Drawing here only saves the wait of up to a second.
    if (counting_) {
        ShowTimeLeft();
        return;
    }
    // Set before the routine starts, so that the routine's own reset to false comes last even if
    // it finds the target already past.
    counting_ = true;
    StartRoutine(UpdateTimer());
}

engine::Routine LeagueCounter::UpdateTimer() {
    while (ShowTimeLeft()) co_await engine::WaitSeconds(1.0);
    counting_ = false;
}

bool LeagueCounter::ShowTimeLeft() {
    const auto span =
        std::chrono::duration_cast<std::chrono::milliseconds>(targetDate - services_->clock->LocalNow());
    const bool running = span > std::chrono::milliseconds::zero();
    for (engine::Text* text : {timerText, leagueTimerText}) {
        if (text == nullptr) continue;
        text->text = running ? FormatTimeSpan(span) : "";
        if (running) text->colourPreset = GradientFor(span);
    }
    return running;
}

std::string LeagueCounter::GradientFor(std::chrono::milliseconds span) const {
    using std::chrono::days;
    // The limits belong to the calmer side: exactly one day left gives the warning colour, exactly
    // three days the normal one.
    if (span < days{1}) return errorGradient;
    if (span < days{3}) return warningGradient;
    return normalGradient;
}

std::string LeagueCounter::FormatTimeSpan(std::chrono::milliseconds span) {
    using namespace std::chrono;
    // Each unit is counted over the whole span and then cut to its remainder: 190,989,000 ms is 2
    // days, 53 hours (53 % 24 = 5), 3183 minutes (% 60 = 3) and 190,989 seconds (% 60 = 9), so "2d
    // 05:03:09".
    const long long wholeDays = duration_cast<days>(span).count();
    const long long hoursLeft = duration_cast<hours>(span).count() % 24;
    const long long minutesLeft = duration_cast<minutes>(span).count() % 60;
    const long long secondsLeft = duration_cast<seconds>(span).count() % 60;
    const std::string clock =
        TwoDigits(hoursLeft) + ":" + TwoDigits(minutesLeft) + ":" + TwoDigits(secondsLeft);
    return wholeDays >= 1 ? std::to_string(wholeDays) + "d " + clock : clock;
}

}  // namespace vortello
