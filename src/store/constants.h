// Build-time constants of the application.
#pragma once

inline constexpr const char* APP_NAME = "Velmora";
inline constexpr const char* APP_VERSION = "v1.7.1W";
inline constexpr int PORT = 5050;
