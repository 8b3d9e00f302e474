#pragma once

struct StanStacji;

// The state the remote command "ident" reports: the main form's mode and the live size of
// its picture area (main thread only; the version alone while there is no main form).
StanStacji stan_stacji();
