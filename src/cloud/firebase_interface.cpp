#include "cloud/firebase_interface.h"

#include "engine/inspector.h"

namespace vortello {

void FirebaseInterface::ListFields(engine::FieldList& fields) {
    fields.Add("isInitialized", isInitialized);
    fields.Add("saveScoreInProgress", saveScoreInProgress);
}

void FirebaseInterface::Awake() {
    (void)services_;
    ClaimInstance(this);
}

void FirebaseInterface::OnDestroy() {
    ReleaseInstance(this);
}

}  // namespace vortello
