<?xml version="1.0" encoding="utf-8"?>
<!-- Pages around the runs: sign-in, self-registration, the list of tests, and errors. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!-- Sign-in -->

  <xsl:template match="index-page" mode="title">Вход</xsl:template>

  <xsl:template match="index-page" mode="body">
    <main id="content" class="page narrow">
      <section class="card" aria-labelledby="login-title">
        <h1 id="login-title">Вход в систему тестирования</h1>
        <p class="lead">
          <xsl:choose>
            <xsl:when test="login-list">Выберите своё имя</xsl:when>
            <xsl:otherwise>Введите логин</xsl:otherwise>
          </xsl:choose>
          <xsl:if test="@enable-password = '1'"> и пароль</xsl:if>
          <xsl:text>, чтобы увидеть назначенные вам тесты.</xsl:text>
        </p>
        <xsl:if test="notice">
          <p class="callout" role="status"><xsl:value-of select="notice"/></p>
        </xsl:if>
        <form class="form" method="post" action="/autch" accept-charset="UTF-8">
          <xsl:call-template name="token-field"/>
          <div class="field">
            <label for="login-user">
              <xsl:choose>
                <xsl:when test="login-list">Пользователь</xsl:when>
                <xsl:otherwise>Логин</xsl:otherwise>
              </xsl:choose>
            </label>
            <xsl:choose>
              <xsl:when test="login-list">
                <select id="login-user" name="user" required="required">
                  <option value="">Выберите из списка</option>
                  <xsl:for-each select="login-list/user-login">
                    <option value="{.}"><xsl:value-of select="."/></option>
                  </xsl:for-each>
                </select>
              </xsl:when>
              <xsl:otherwise>
                <input id="login-user" name="user" type="text" required="required" autocomplete="username"
                       autocapitalize="none" spellcheck="false" autofocus="autofocus"/>
              </xsl:otherwise>
            </xsl:choose>
          </div>
          <xsl:if test="@enable-password = '1'">
            <div class="field">
              <label for="login-password">Пароль</label>
              <input id="login-password" name="password" type="password" autocomplete="current-password"/>
            </div>
          </xsl:if>
          <div class="actions">
            <button class="button primary wide" type="submit">Войти</button>
          </div>
        </form>
        <xsl:if test="@allow-reg = '1'">
          <p class="aside-link">Впервые здесь? <a href="/register">Зарегистрироваться</a></p>
        </xsl:if>
      </section>
    </main>
  </xsl:template>

  <!-- Self-registration -->

  <xsl:template match="register-page" mode="title">Регистрация</xsl:template>

  <xsl:template match="register-page" mode="body">
    <main id="content" class="page narrow">
      <section class="card" aria-labelledby="register-title">
        <h1 id="register-title">Регистрация</h1>
        <p class="lead">Заполните анкету. Поля, отмеченные <span class="required-mark" aria-hidden="true">*</span>,
          обязательны.</p>
        <form class="form" method="post" action="/adduser" accept-charset="UTF-8">
          <xsl:call-template name="token-field"/>
          <xsl:apply-templates select="input-field"/>
          <div class="actions">
            <button class="button primary wide" type="submit">Зарегистрироваться</button>
          </div>
        </form>
        <p class="aside-link">Уже зарегистрированы? <a href="/index">Войти</a></p>
      </section>
    </main>
  </xsl:template>

  <xsl:template match="input-field">
    <xsl:variable name="id" select="concat('reg-', position())"/>
    <div class="field">
      <label for="{$id}">
        <xsl:value-of select="@caption"/>
        <xsl:if test="@require = '1'"><span class="required-mark" aria-hidden="true"> *</span></xsl:if>
      </label>
      <xsl:choose>
        <xsl:when test="@type = 'memo'">
          <textarea id="{$id}" name="{@name}" rows="4">
            <xsl:call-template name="required-attributes"/>
            <xsl:value-of select="."/>
          </textarea>
        </xsl:when>
        <xsl:when test="@type = 'select'">
          <select id="{$id}" name="{@name}">
            <xsl:call-template name="required-attributes"/>
            <xsl:for-each select="value | selected-value">
              <option value="{.}">
                <xsl:if test="self::selected-value"><xsl:attribute name="selected">selected</xsl:attribute></xsl:if>
                <xsl:value-of select="."/>
              </option>
            </xsl:for-each>
          </select>
        </xsl:when>
        <xsl:when test="@type = 'password'">
          <!-- A password typed before is never sent back into the page. -->
          <input id="{$id}" name="{@name}" type="password" autocomplete="new-password">
            <xsl:call-template name="required-attributes"/>
          </input>
        </xsl:when>
        <xsl:otherwise>
          <input id="{$id}" name="{@name}" type="text" value="{.}">
            <xsl:call-template name="required-attributes"/>
            <xsl:call-template name="autocomplete-hint"/>
          </input>
        </xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <xsl:template name="required-attributes">
    <xsl:if test="@require = '1'">
      <xsl:attribute name="required">required</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <!-- Lets the browser offer what it knows for the usual fields of the user table. -->
  <xsl:template name="autocomplete-hint">
    <xsl:variable name="hint">
      <xsl:choose>
        <xsl:when test="@name = 'SYSLOGIN'">username</xsl:when>
        <xsl:when test="@name = 'LASTNAME'">family-name</xsl:when>
        <xsl:when test="@name = 'FIRSTNAME'">given-name</xsl:when>
        <xsl:when test="@name = 'PATRONYMIC'">additional-name</xsl:when>
        <xsl:when test="@name = 'MAIL'">email</xsl:when>
        <xsl:when test="starts-with(@name, 'PHONE')">tel</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:if test="$hint != ''">
      <xsl:attribute name="autocomplete"><xsl:value-of select="$hint"/></xsl:attribute>
    </xsl:if>
  </xsl:template>

  <!-- Tests the user may take -->

  <xsl:template match="main-page" mode="title">Мои тесты</xsl:template>

  <xsl:template match="main-page" mode="topbar">
    <xsl:call-template name="account-nav"><xsl:with-param name="current">home</xsl:with-param></xsl:call-template>
  </xsl:template>

  <xsl:template match="main-page" mode="body">
    <main id="content" class="page">
      <h1>
        <xsl:text>Здравствуйте</xsl:text>
        <xsl:if test="normalize-space(user/first-name)">
          <xsl:text>, </xsl:text>
          <xsl:call-template name="name-part"><xsl:with-param name="part" select="user/first-name"/></xsl:call-template>
          <xsl:call-template name="name-part">
            <xsl:with-param name="part" select="user/patronymic-name"/>
            <xsl:with-param name="before" select="user/first-name"/>
          </xsl:call-template>
        </xsl:if>
        <xsl:text>!</xsl:text>
      </h1>
      <xsl:choose>
        <xsl:when test="test-list/test">
          <p class="lead">Назначенные вам тесты. Выберите тест, чтобы начать.</p>
          <xsl:if test="test-list/test[@active = '1']">
            <p class="callout">У вас есть незавершённый тест: продолжите его. Если начать другой тест, незавершённый
              будет остановлен и засчитан с текущими ответами.</p>
          </xsl:if>
          <ul class="test-list">
            <xsl:apply-templates select="test-list/test"/>
          </ul>
        </xsl:when>
        <xsl:otherwise>
          <section class="card empty-state">
            <h2>Тестов пока нет</h2>
            <p>Сейчас вам не назначено ни одного теста. Загляните позже или обратитесь к организатору
              тестирования.</p>
            <p><a href="/results">Посмотреть мои результаты</a></p>
          </section>
        </xsl:otherwise>
      </xsl:choose>
    </main>
  </xsl:template>

  <xsl:template match="test-list/test">
    <li class="test-card">
      <xsl:if test="@active = '1'"><xsl:attribute name="class">test-card active</xsl:attribute></xsl:if>
      <div class="test-card-text">
        <h2 class="test-name"><bdi><xsl:value-of select="."/></bdi></h2>
        <xsl:if test="@active = '1'"><p class="badge">Выполняется</p></xsl:if>
      </div>
      <xsl:choose>
        <xsl:when test="@active = '1'">
          <a class="button primary" href="/resumetest?{$token-query}">Продолжить</a>
        </xsl:when>
        <xsl:otherwise>
          <a class="button" href="/runtest?id={@id}&amp;{$token-query}">Начать</a>
        </xsl:otherwise>
      </xsl:choose>
    </li>
  </xsl:template>

  <!-- Errors -->

  <xsl:template match="error-page" mode="title">Ошибка</xsl:template>

  <xsl:template match="error-page" mode="body">
    <xsl:variable name="code" select="string(@error-code)"/>
    <main id="content" class="page narrow">
      <section class="card notice error" role="alert" aria-labelledby="error-title">
        <h1 id="error-title">
          <xsl:choose>
            <xsl:when test="$code = '101'">Не удалось войти</xsl:when>
            <xsl:when test="$code = '102'">Браузер не сохраняет сессию</xsl:when>
            <xsl:when test="$code = '103'">Регистрация не выполнена</xsl:when>
            <xsl:when test="$code = '104'">Попытки закончились</xsl:when>
            <xsl:when test="$code = '105'">Тест ещё не завершён</xsl:when>
            <xsl:when test="$code = '404'">Страница не найдена</xsl:when>
            <xsl:when test="$code = '403'">Запрос отклонён</xsl:when>
            <xsl:otherwise>Что-то пошло не так</xsl:otherwise>
          </xsl:choose>
        </h1>
        <p class="error-text"><bdi><xsl:value-of select="."/></bdi></p>
        <xsl:if test="$code = '102'">
          <p>Разрешите сайту сохранять cookie и повторите попытку.</p>
        </xsl:if>
        <xsl:if test="$code != ''">
          <p class="error-code">Код ошибки: <xsl:value-of select="$code"/></p>
        </xsl:if>
        <div class="actions">
          <xsl:choose>
            <xsl:when test="$code = '101'">
              <a class="button primary" href="/index">Попробовать снова</a>
            </xsl:when>
            <xsl:when test="$code = '103'">
              <a class="button primary" href="/register">Исправить анкету</a>
              <a class="button" href="/index">Ко входу</a>
            </xsl:when>
            <xsl:when test="$code = '104'">
              <a class="button primary" href="/home">К списку тестов</a>
            </xsl:when>
            <xsl:when test="$code = '105'">
              <a class="button primary" href="/resumetest?{$token-query}">Вернуться к тесту</a>
              <a class="button danger" href="/terminate?{$token-query}">Прервать тест и выйти</a>
            </xsl:when>
            <xsl:otherwise>
              <a class="button primary" href="/">На главную</a>
            </xsl:otherwise>
          </xsl:choose>
        </div>
      </section>
    </main>
  </xsl:template>

</xsl:stylesheet>
