#pragma once
#include <httplib.h>

#include <string>

// The cross-promotion list endpoint, served from the pictures and list kept in promoDir. baseUrl is the
// service's own address, so that the list can point at pictures served by the same service.
void AddPromoRoutes(httplib::Server& server, const std::string& promoDir, const std::string& baseUrl);
