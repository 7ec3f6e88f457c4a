/*
 * Exercises the system HTTP client against a small local server and against addresses it has to
 * refuse. The first test sends one request and compares both directions: what the client reports
 * and what the server received. The second goes through malformed hosts, ports, paths and headers
 * and checks which outcome each of them gives.
 */
#include "platform/HttpClient.h"

#include "tests/support/HttpTestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CurlHttpClientTest, PostsTheBodyAndKeepsTheAnswer)
{
    testing_support::HttpTestServer server({201, "made", false});
    platform::HttpPostRequest request;
    request.host = "127.0.0.1";
    request.port = server.Port();
    request.path = "/up?a=1&b=2";
    request.headers = {"X-One: 1", "Content-Type: text/plain"};
    // The explicit length keeps the zero byte in the body; a plain literal would end after the
    // first letter.
    request.body = std::string("a\0b", 3);
    const platform::HttpAnswer answer = platform::SystemHttpClient().Post(request);
    // The server has to finish its exchange before the recorded head and body are read.
    server.Wait();
    EXPECT_EQ(answer.outcome, platform::HttpOutcome::Answered);
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body, "made");
    EXPECT_FALSE(answer.cut);
    // The query must arrive unescaped and in the same order, so only the first line of the head is
    // compared.
    EXPECT_EQ(server.Head().substr(0, server.Head().find("\r\n")), "POST /up?a=1&b=2 HTTP/1.1");
    EXPECT_EQ(server.Header("X-One"), "1");
    EXPECT_EQ(server.Header("Content-Type"), "text/plain");
    EXPECT_EQ(server.Body(), request.body);
}

TEST(CurlHttpClientTest, TextsThatWouldChangeTheAddressAreRefused)
{
    struct Case {
        std::string host;
        int port;
        std::string path;
        std::string header;
        platform::HttpOutcome outcome;
    };
    // Spaces, '@', '/', '#' or line ends would move the borders between host, path and headers.
    // Ports have to lie in 1..65535, which rules out 0 and 70000. A bad address counts as
    // NoConnection, while a line break inside a header gives NoRequest.
    const Case cases[] = {
        {"", 80, "/", "", platform::HttpOutcome::NoConnection},
        {"a b.test", 80, "/", "", platform::HttpOutcome::NoConnection},
        {"user@evil.test", 80, "/", "", platform::HttpOutcome::NoConnection},
        {"a.test/x", 80, "/", "", platform::HttpOutcome::NoConnection},
        {"a.test", 0, "/", "", platform::HttpOutcome::NoConnection},
        {"a.test", 70000, "/", "", platform::HttpOutcome::NoConnection},
        {"a.test", 80, "x", "", platform::HttpOutcome::NoConnection},
        {"a.test", 80, "/a b", "", platform::HttpOutcome::NoConnection},
        {"a.test", 80, "/a\r\nHost: b", "", platform::HttpOutcome::NoConnection},
        {"a.test", 80, "/a#b", "", platform::HttpOutcome::NoConnection},
        {"a.test", 80, "/", "X: 1\r\nY: 2", platform::HttpOutcome::NoRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + " " + c.path);
        platform::HttpPostRequest request;
        request.host = c.host;
        request.port = c.port;
        request.path = c.path;
        // An empty header text in the table means that the request carries none.
        if (!c.header.empty())
            request.headers.push_back(c.header);
        EXPECT_EQ(platform::SystemHttpClient().Post(request).outcome, c.outcome);
    }
    EXPECT_TRUE(platform::IsPlainHostName("img-1.example.com"));
    EXPECT_FALSE(platform::IsPlainHostName("img.example.com:80"));
}

}  // namespace
