#include "Promo.h"

void AddPromoRoutes(httplib::Server&, const std::string&, const std::string&) {}
