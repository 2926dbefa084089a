#pragma once

#include "database/ResultSummary.h"
#include "platform/Clock.h"

#include <libxml/tree.h>

#include <chrono>
#include <string>

namespace zelmora {

// `date` with `day`, `month`, `year`.
void AddDateNode(xmlNode* parent, const LocalDateTime& at);
// An element named `name` with `hour`, `min`, `sec`: the time of day of a point in time...
void AddTimeNode(xmlNode* parent, const char* name, const LocalDateTime& at);
// ...or a duration, in whole hours (not wrapped at a day); a negative one counts as 0.
void AddTimeNode(xmlNode* parent, const char* name, std::chrono::seconds duration);
// `summary` with begin, sections, questions, rating, test-time and mark.
void AddSummaryNode(xmlNode* parent, const TSummaryRec& summary);

// Copies an element with its attributes, elements and text under `parent` (which may belong to
// another document); comments, CDATA sections and processing instructions are left behind.
void ImportNode(const xmlNode* source, xmlNode* parent);

}  // namespace zelmora
