/*
 * Hands the registry a factory and a kind code for each question kind, once per process.
 */
#include "model/kinds/QuestionKinds.h"

#include "model/QuestionManager.h"
#include "model/kinds/box/BoxQuest.h"
#include "model/kinds/check/CheckQuest.h"
#include "model/kinds/number/NumberQuest.h"
#include "model/kinds/single/RadioQuest.h"
#include "model/kinds/text/TextQuest.h"

#include <mutex>

namespace zelmora {

void RegisterQuestionKinds()
{
    static std::once_flag registered;
    // A later call returns without registering again, and one made from another thread meanwhile
    // waits until all five are in.
    std::call_once(registered, [] {
        TQuestionManager& registry = QuestionManager();
        registry.Register(&TRadioQuest::Create, kSingleKind);
        registry.Register(&TCheckQuest::Create, kCheckKind);
        registry.Register(&TNumberQuest::Create, kNumberKind);
        registry.Register(&TTextQuest::Create, kTextKind);
        registry.Register(&TBoxQuest::Create, kBoxKind);
    });
}

}  // namespace zelmora
