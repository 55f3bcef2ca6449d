// On Windows a program with windows and no console has no Ctrl+C or console to close: the
// system asks it to end by closing its windows or ending the session, which Qt delivers as
// the user's own close. Nothing more to watch.
#include "EndSignals.h"

struct EndSignals::Watch {};

EndSignals::EndSignals() = default;
EndSignals::~EndSignals() = default;

int EndSignals::Finish(int status) { return status; }
