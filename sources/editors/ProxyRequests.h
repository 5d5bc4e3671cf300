#pragma once

#include "AwesomeTab.h"
#include "IDlmsBaseObject.h"

#include <initializer_list>
#include <utility>

// A request the core did not take although the description allows it: the
// page reports it as it would a refusal, so a press never goes unanswered.
inline void reportUnsent(AwesomeTab* tab, IDlmsBaseObject* object, AwesomeTab::Request request, ushort index,
                         bool submitted)
{
    if (submitted)
        return;
    const bool allowed = request == AwesomeTab::Request::Read    ? object->isReadable(index)
                       : request == AwesomeTab::Request::Write   ? object->isWritable(index)
                                                                 : object->isExecutable(index);
    if (allowed)
        tab->reportFailure(object, request, index, DLMS::ConnectionNotOpen);
}

// Queues the reads in order; one the description forbids is skipped silently.
template <class Proxy>
void readReported(AwesomeTab* tab, Proxy* proxy, std::initializer_list<std::pair<ushort, bool (Proxy::*)()>> reads)
{
    for (const auto& read : reads)
        reportUnsent(tab, proxy, AwesomeTab::Request::Read, read.first, (proxy->*read.second)());
}
