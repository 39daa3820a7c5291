'use strict';

// Logs in through /login and goes to the page; the answer's message is shown as it is. A form sent
// before this script ran comes back with the reason after '#'.
const REASONS = {
  wrong: '操作员或密码错误！',
  default: '该操作员仍在使用默认密码：请先在本机“系统设置”中修改密码，再从网页登录。',
  missing: '请输入操作员和密码。',
  error: '数据库出错，请稍后再试。',
};

document.addEventListener('DOMContentLoaded', () => {
  const form = document.getElementById('login-form');
  const button = document.getElementById('login-button');
  const message = document.getElementById('login-message');
  message.textContent = REASONS[window.location.hash.slice(1)] || '';
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    button.disabled = true;
    message.textContent = '正在登录…';
    try {
      const response = await fetch('/login', {
        method: 'POST',
        credentials: 'same-origin',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body: new URLSearchParams(new FormData(form)),
      });
      if (response.ok) {
        window.location.replace('/');
        return;
      }
      const answer = await response.json().catch(() => ({}));
      message.textContent = answer['错误'] || ('登录失败（' + response.status + '）');
      document.getElementById('password').value = '';
      document.getElementById('password').focus();
    } catch (e) {
      message.textContent = '无法连接服务器。';
    } finally {
      button.disabled = false;
    }
  });
});
