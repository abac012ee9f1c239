#pragma once
// JSON replies shared by every route: {"code": .., "message": ..} for failures.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <string>

namespace gecko::server {

const char* CodeFor(int _status);
void Reply(httplib::Response& _resp, int _status, const nlohmann::json& _body);
void Fail(httplib::Response& _resp, int _status, const std::string& _message);
// A failure with its own code, where the status alone says too little.
void Fail(httplib::Response& _resp, int _status, const std::string& _code, const std::string& _message);

}  // namespace gecko::server
