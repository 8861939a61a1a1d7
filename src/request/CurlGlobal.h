#pragma once

// libcurl's process-wide set-up must run once before any handle is made, on any thread.
void ensureCurlReady();
