#include "core/weak_ptr.h"

#include <memory>

RWeakReferable::~RWeakReferable() {
    Token* token = SharedToken;
    if (token) token->Alive = false;
    ReleaseToken(token);
}

void RWeakReferable::ExpireWeakPointers() {
    Token* token = AcquireToken();
    token->Alive = false;
    ReleaseToken(token);
}

// Most objects are never watched, so the token is made on demand. The object holds the first reference.
RWeakReferable::Token* RWeakReferable::AcquireToken() const {
    Token* token = SharedToken;
    if (!token) {
        auto fresh = std::make_unique<Token>();
        if (SharedToken.compare_exchange_strong(token, fresh.get())) token = fresh.release();
    }
    ++token->References;
    return token;
}

void RWeakReferable::ReleaseToken(Token* token) {
    if (token && --token->References == 0) delete token;
}
