// CTaUserListener: told by the user manager when a profile logs in, logs out
// or changes. The application and the input manager implement it.
#pragma once

class CTaUser;

class CTaUserListener
{
public:
    virtual void OnLogin(CTaUser& user) = 0;
    virtual void OnLogout(CTaUser& user) = 0;
    virtual void OnUserChanged(CTaUser& user) = 0;

protected:
    ~CTaUserListener() = default;
};
