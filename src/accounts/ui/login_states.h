#pragma once
// The main window's login states, implemented by the main window: the login
// window switches its menus after a login or a logout.

class LoginStates {
  public:
    virtual ~LoginStates() = default;
    virtual void ShowLoggedOutMenus() = 0;
    virtual void ShowAdminMenus() = 0;
    virtual void ShowPupilMenus() = 0;
};
