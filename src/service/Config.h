#pragma once

#include <QString>
#include <string>

// Values the client is configured with. Each has a compiled-in default that an environment variable can
// override, so the demo and the tests point the client at a service on loopback.
namespace config {

std::string apiBaseAddress(); // QVL_API_BASE
QString webSiteAddress();     // QVL_WEBSITE
QString microblogAddress();   // QVL_MICROBLOG
QString contactAddress();     // QVL_CONTACT
std::string userAgent();      // QVL_USER_AGENT

// The full address of one endpoint: ApiBaseAddress + "/v1/" + name.
std::string endpoint(const char* name);

} // namespace config
